#include "app/loop/main_loop_wait.h"

#include "foundation/main_loop_wake.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr int kPlayback = static_cast<int>(WakeReason::Playback);
constexpr int kScheduled = static_cast<int>(WakeReason::Scheduled);
constexpr int kSafety = static_cast<int>(WakeReason::Safety);
constexpr int kInput = static_cast<int>(WakeReason::Input);
constexpr int kDecode = static_cast<int>(WakeReason::Decode);
constexpr int kIpc = static_cast<int>(WakeReason::Ipc);

// A window system on a fake clock: each wait runs the next scripted event, or
// when none is left sleeps the whole time-out.
struct FakeWindowSystem final : WindowSystem {
    double now = 100.0;
    std::vector<double> waits;  // time-outs asked for
    int polls = 0;
    bool queued_input = false;
    std::deque<std::function<void(double timeout)>> script;

    double Now() override { return now; }
    void PollEvents() override { ++polls; }
    void WaitEvents(double timeout) override {
        waits.push_back(timeout);
        if (script.empty()) {
            now += timeout;
            return;
        }
        auto step = std::move(script.front());
        script.pop_front();
        step(timeout);
    }
    bool HasQueuedInput() override { return queued_input; }
    FinishedFrame FinishInterfaceFrame() override { return FinishedFrame::kChanges; }
    void RenderInterface() override {}
    double MonitorRefreshRate() override { return 60.0; }
    bool DisplayHasRefresh() override { return true; }
    void PrepareSwap() override {}
    void SwapBuffers() override {}
    void FlushCompositor() override {}
    void Sleep(double) override {}
};

struct MainLoopWaitTest : ::testing::Test {
    FakeWindowSystem window;
    WindowSystem* waited = &window;  // the window system the wait meets
    std::function<bool()> take_row_cards;
    FrameWaitState state;

    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        MainLoopWakeCallbackSlot()->store(nullptr);
        TakeMainLoopWakeWord();
        TakeFrameRedrawRequests();
    }
    void EndFrame(bool playing, double due = -1.0, double clip_rate = 24.0, double refresh = 60.0) {
        EndTickBookkeeping(state, window.now, playing, due, clip_rate, refresh, false);
    }
    void Wait() { WaitForNextFrame(state, *waited, take_row_cards); }
};

// How long one wait sleeps for a given frame end; nullopt means it polls.
struct SleepCase {
    const char* name;
    bool playing;
    double clip_rate;
    double refresh;
    double due_in;   // seconds after now; below 0 means none
    double wake_in;  // requested wake time after now; NaN means none
    std::optional<double> sleep;
};

TEST_F(MainLoopWaitTest, SleepsUntilTheNextReasonOrPolls) {
    const double none = std::nan("");
    const SleepCase cases[] = {
        {"24 fps on 60 Hz sleeps until just after the frame is due", true, 24, 60, 0.030, none, 0.0315},
        {"60 fps on 60 Hz polls every frame", true, 60, 60, 0.010, none, std::nullopt},
        {"0 Hz is taken as 60 Hz, so a 24 fps clip still sleeps", true, 24, 0, 0.030, none, 0.0315},
        {"60 fps with 0 Hz polls as on 60 Hz", true, 60, 0, 0.010, none, std::nullopt},
        {"a frame already due polls", true, 24, 60, -0.5, none, std::nullopt},
        {"a due time far ahead is capped at the safety time-out", true, 1, 60, 5.0, none, 1.0},
        {"idle waits the safety time-out", false, 24, 60, -1, none, 1.0},
        {"a requested wake shortens an idle wait", false, 24, 60, -1, 0.2, 0.2},
        {"a requested wake shortens a playing wait", true, 24, 60, 0.030, 0.010, 0.010},
        {"a requested wake in the past polls", false, 24, 60, -1, -0.5, std::nullopt},
    };
    for (const SleepCase& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        state = FrameWaitState{};
        window.waits.clear();
        window.polls = 0;
        if (!std::isnan(c.wake_in)) RequestRedrawAt(window.now + c.wake_in);
        const double due = c.due_in == -1 ? -1.0 : window.now + c.due_in;
        EndFrame(c.playing, due, c.clip_rate, c.refresh);
        Wait();
        if (c.sleep) {
            ASSERT_FALSE(window.waits.empty());
            EXPECT_NEAR(window.waits[0], *c.sleep, 1e-9) << "the first sleep";
            EXPECT_EQ(window.polls, 0);
        } else {
            EXPECT_TRUE(window.waits.empty());
            EXPECT_EQ(window.polls, 1);
        }
        EXPECT_EQ(state.state, c.playing ? FrameWaitMode::Playing : FrameWaitMode::Asleep);
    }
}

TEST_F(MainLoopWaitTest, HowATimedOutWaitIsNamed) {
    EndFrame(true, window.now + 0.030);
    Wait();
    EXPECT_EQ(state.last_wake, kPlayback);
    EXPECT_NEAR(state.slept, 0.0315, 1e-9);

    RequestRedrawAt(window.now + 0.2);
    EndFrame(false);
    Wait();
    EXPECT_EQ(state.last_wake, kScheduled);
    EXPECT_EQ(state.state, FrameWaitMode::Asleep);

    EndFrame(false);
    Wait();
    EXPECT_EQ(state.last_wake, kSafety);
    EXPECT_NEAR(state.slept, 1.0, 1e-9);
    EXPECT_EQ(state.wake_counts[kPlayback], 1u);
    EXPECT_EQ(state.wake_counts[kScheduled], 1u);
    EXPECT_EQ(state.wake_counts[kSafety], 1u);
}

TEST_F(MainLoopWaitTest, FrameProducerWakeEndsAnIdleWaitButNotAPlayingOne) {
    auto decode_after_5ms = [this](double) {
        window.now += 0.005;
        RequestMainLoopWake(WakeReason::Decode);
    };

    window.script.push_back(decode_after_5ms);
    EndFrame(true, window.now + 0.030);
    Wait();
    EXPECT_EQ(window.waits.size(), 2u) << "went back to sleep until the frame was due";
    EXPECT_EQ(state.last_wake, kPlayback);
    EXPECT_EQ(state.wake_counts[kDecode], 1u);
    EXPECT_NEAR(state.slept, 0.0315, 1e-9);
    EXPECT_EQ(state.forced_polls, 0);

    window.waits.clear();
    window.script.push_back(decode_after_5ms);
    EndFrame(false);
    Wait();
    EXPECT_EQ(window.waits.size(), 1u);
    EXPECT_EQ(state.last_wake, kDecode);
    EXPECT_EQ(state.forced_polls, 1);
}

TEST_F(MainLoopWaitTest, PausedPictureWakesAreDrawnTogetherAtMostTenTimesASecond) {
    constexpr int kThumbnail = static_cast<int>(WakeReason::Thumbnail);
    auto card_after_10ms = [this](double) {
        window.now += 0.010;
        RequestMainLoopWake(WakeReason::Thumbnail);
    };
    // A card every 10 ms for half a second: the first is drawn at once, the
    // rest wait out the gap and are drawn together.
    std::vector<double> redraws;
    for (int card = 0; card < 50; ++card) window.script.push_back(card_after_10ms);
    const double start = window.now;
    while (window.now - start < 0.5) {
        EndFrame(false);
        state.forced_polls = 0;  // the polled frame after each redraw is not what is counted
        Wait();
        redraws.push_back(window.now);
    }
    ASSERT_GE(redraws.size(), 2u);
    EXPECT_LE(redraws.size(), 7u);
    for (std::size_t i = 1; i < redraws.size(); ++i) EXPECT_GE(redraws[i] - redraws[i - 1], 0.1 - 1e-9) << i;
    EXPECT_GE(state.wake_counts[kThumbnail] + 1, redraws.size()) << "the last wait may outlast the cards";

    // Any other reason alongside is not held.
    state = FrameWaitState{};
    state.last_card_redraw = window.now;
    window.script.clear();
    window.script.push_back([](double) {
        RequestMainLoopWake(WakeReason::Thumbnail);
        RequestMainLoopWake(WakeReason::Ipc);
    });
    EndFrame(false);
    Wait();
    EXPECT_EQ(state.last_wake, kIpc);
    EXPECT_LT(state.card_redraw_due, 0.0);
}

// The contact sheet's cards on screen: their first pictures that land while
// more are being made wait for the last of them, or 0.2 s after the first that
// waited; playing, nothing waits.
TEST_F(MainLoopWaitTest, PausedSheetPicturesWaitForTheLastOfTheFirstOnes) {
    auto landing_after = [this](double seconds, int reason) {
        return [this, seconds, reason](double) {
            window.now += seconds;
            RequestMainLoopWake(reason);
        };
    };
    for (int i = 0; i < 3; ++i) window.script.push_back(landing_after(0.03, kSheetPicturesHeldWake));
    window.script.push_back(landing_after(0.03, kSheetPicturesWake));
    double start = window.now;
    EndFrame(false);
    Wait();
    EXPECT_NEAR(window.now - start, 0.12, 1e-9) << "one frame, with the last picture";
    EXPECT_LT(state.card_redraw_due, 0.0);

    for (int i = 0; i < 20; ++i) window.script.push_back(landing_after(0.03, kSheetPicturesHeldWake));
    start = window.now;
    EndFrame(false);
    Wait();
    EXPECT_NEAR(window.now - start, 0.21, 0.03 + 1e-9) << "held no longer than 0.2 s";
    window.script.clear();

    window.script.push_back(landing_after(0.01, kSheetPicturesHeldWake));
    start = window.now;
    EndFrame(true, window.now + 0.5, 24.0, 60.0);
    Wait();
    EXPECT_NEAR(window.now - start, 0.01, 1e-9) << "playing";
}

TEST_F(MainLoopWaitTest, PausedCardsOfRowsOffScreenAreTakenWithoutAFrame) {
    constexpr int kThumbnail = static_cast<int>(WakeReason::Thumbnail);
    int takes = 0;
    bool on_screen = false;
    take_row_cards = [&] {
        ++takes;
        return on_screen;
    };
    auto card = [this](double) {
        window.now += 0.2;
        RequestMainLoopWake(WakeReason::Thumbnail);
    };
    // Five cards of rows off screen: each is taken, none ends the wait, so
    // the one frame drawn is the safety wake's after the last of them.
    for (int i = 0; i < 5; ++i) window.script.push_back(card);
    const double start = window.now;
    EndFrame(false);
    Wait();
    EXPECT_EQ(takes, 5);
    EXPECT_EQ(state.last_wake, kSafety);
    EXPECT_NEAR(window.now - start, 5 * 0.2 + 1.0, 1e-9);

    // A card on screen ends the wait; while playing the cards are left to the tick.
    on_screen = true;
    window.script.push_back(card);
    EndFrame(false);
    Wait();
    EXPECT_EQ(takes, 6);
    EXPECT_EQ(state.last_wake, kThumbnail);
    window.script.push_back(card);
    EndFrame(true, window.now + 0.5, 24.0, 60.0);
    Wait();
    EXPECT_EQ(takes, 6);
}

TEST_F(MainLoopWaitTest, WakeReasonsDecideHowManyFollowingTicksPoll) {
    // An automation line ends the wait for the tick that handles it; only a
    // command that may change the screen asks for the tick after to poll,
    // which carries its effects to the screen.
    window.script.push_back([](double) { RequestMainLoopWake(WakeReason::Ipc); });
    EndFrame(false);
    Wait();
    EXPECT_EQ(window.waits.size(), 1u);
    EXPECT_EQ(state.last_wake, kIpc);
    EXPECT_EQ(state.forced_polls, 0) << "a \"status\" alone reads";
    NoteScreenChangingCommand(state);
    EXPECT_EQ(state.settle_polls, 2);
    EndFrame(false);
    Wait();
    EXPECT_EQ(window.polls, 1);
    EXPECT_EQ(state.state, FrameWaitMode::Animating);

    // Input weighs one: the next tick sleeps again.
    window.polls = 0;
    window.waits.clear();
    EndFrame(false);
    window.script.push_back([](double) { RequestMainLoopWake(WakeReason::Input); });
    Wait();
    EXPECT_EQ(state.forced_polls, 1);
    EndFrame(false);
    Wait();
    EXPECT_EQ(window.polls, 0);
    EXPECT_EQ(window.waits.size(), 2u);
}

// A quiet turn may leave its frame undrawn when it equals the one on screen:
// a turn that nothing but the safety time-out, script lines or, paused,
// workers' finished pictures (a row's card or strip, a sheet's cell, held or
// not) started, or a poll that found nothing else new, whatever holds the
// loop polling (the polls input or a command asks for at once among them),
// except asked frames, playback and a switch waiting for its picture.
TEST_F(MainLoopWaitTest, OnlyTheSafetyWakeScriptLinesPausedPicturesAndPollsThatFindNothingMakeQuietTurns) {
    struct Case {
        const char* name;
        std::function<void(MainLoopWaitTest&)> before_end;  // before the frame end
        bool playing;
        bool keep_forced_polls;  // else the polls the set-up asked for are spent
        bool quiet;
        bool busy = false;  // a control active or a text field focused at the frame end
        bool picture_pending = false;
    };
    const auto wake = [](auto reason) {
        return [reason](MainLoopWaitTest& t) {
            t.window.script.push_back([reason](double) { RequestMainLoopWake(reason); });
        };
    };
    // A sheet's first pictures held for the last of them: the wake comes when the hold ends.
    const auto held_sheet_cell = [](MainLoopWaitTest& t) {
        t.window.script.push_back([&t](double) {
            t.window.now += 0.01;
            RequestMainLoopWake(kSheetPicturesHeldWake);
        });
    };
    const Case cases[] = {
        {"the safety time-out", [](MainLoopWaitTest&) {}, false, false, true},
        {"a script line", wake(WakeReason::Ipc), false, false, true},
        {"a decoded picture", wake(WakeReason::Decode), false, false, false},
        {"a row's card or strip", wake(WakeReason::Thumbnail), false, false, true},
        {"a sheet's cell", wake(kSheetPicturesWake), false, false, true},
        {"a sheet's held cells", held_sheet_cell, false, false, true},
        {"a sheet's cell during playback", wake(kSheetPicturesWake), true, false, false},
        {"a sheet's cell while a switch waits for its picture", wake(kSheetPicturesWake), false, false, false, false,
         true},
        {"a sheet's cell and a decoded picture",
         [](MainLoopWaitTest& t) {
             t.window.script.push_back([](double) {
                 RequestMainLoopWake(kSheetPicturesWake);
                 RequestMainLoopWake(WakeReason::Decode);
             });
         },
         false, false, false},
        {"an animation's poll that meets a row's strip",
         [](MainLoopWaitTest&) {
             RequestAnimation("fade");
             RequestMainLoopWake(WakeReason::Thumbnail);
         },
         false, false, true},
        {"a script line and a decoded picture",
         [](MainLoopWaitTest& t) {
             t.window.script.push_back([](double) {
                 RequestMainLoopWake(WakeReason::Ipc);
                 RequestMainLoopWake(WakeReason::Decode);
             });
         },
         false, false, false},
        {"a window event with input",
         [](MainLoopWaitTest& t) {
             t.window.script.push_back([&t](double) {
                 t.window.now += 0.1;
                 t.window.queued_input = true;
             });
         },
         false, false, false},
        {"a requested wake time", [](MainLoopWaitTest& t) { RequestRedrawAt(t.window.now + 0.2); }, false, false,
         false},
        {"playback", [](MainLoopWaitTest&) {}, true, false, false},
        {"the poll that recent input holds", [](MainLoopWaitTest& t) { NoteInputTime(t.state, t.window.now, true); },
         false, false, true},
        {"the poll input asks for at once", [](MainLoopWaitTest& t) { NoteInputTime(t.state, t.window.now, true); },
         false, true, true},
        {"the poll after a command", [](MainLoopWaitTest& t) { NoteScreenChangingCommand(t.state); }, false, true,
         true},
        {"an animation's poll", [](MainLoopWaitTest&) { RequestAnimation("fade"); }, false, false, true},
        {"the poll a focused text field holds", [](MainLoopWaitTest&) {}, false, false, true, true},
        {"an animation's poll that meets a decoded picture",
         [](MainLoopWaitTest&) {
             RequestAnimation("fade");
             RequestMainLoopWake(WakeReason::Decode);
         },
         false, false, false},
        {"a focused text field's poll that meets typed input",
         [](MainLoopWaitTest& t) { t.window.queued_input = true; }, false, false, false, true},
        {"the poll of a switch waiting for its picture", [](MainLoopWaitTest&) {}, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        state = FrameWaitState{};
        window.script.clear();
        window.queued_input = false;
        c.before_end(*this);
        EndTickBookkeeping(state, window.now, c.playing, c.playing ? window.now + 0.030 : -1.0, 24.0, 60.0, c.busy);
        state.picture_pending = c.picture_pending;
        if (!c.keep_forced_polls) state.forced_polls = 0;
        Wait();
        EXPECT_EQ(state.turn_quiet, c.quiet);
    }
    window.queued_input = false;
}

TEST_F(MainLoopWaitTest, EarlyWindowEventCountsAsInputAndInputKeepsPollingForASecond) {
    window.script.push_back([this](double) {
        window.now += 0.1;
        window.queued_input = true;
    });
    EndFrame(false);
    Wait();
    EXPECT_EQ(state.last_wake, kInput);

    NoteInputTime(state, window.now, window.queued_input);
    window.queued_input = false;
    const double input_time = window.now;
    for (double later : {0.5, 0.99}) {
        window.now = input_time + later;
        EndFrame(false);
        Wait();
        EXPECT_EQ(state.state, FrameWaitMode::Animating) << later;
    }
    window.now = input_time + 1.01;
    EndFrame(false);
    Wait();
    EXPECT_EQ(state.state, FrameWaitMode::Asleep);
}

// A click's release read in a frame slower than the hold is still drawn on
// the next frame, not after the safety wake.
TEST_F(MainLoopWaitTest, InputInAFrameSlowerThanTheHoldStillDrawsTheNextFrameAtOnce) {
    NoteInputTime(state, window.now, true);
    window.now += 2.5;
    EndFrame(false);
    Wait();
    EXPECT_EQ(state.state, FrameWaitMode::Animating);
    EXPECT_EQ(window.polls, 1);
    window.now += 2.5;
    EndFrame(false);
    Wait();
    EXPECT_EQ(state.state, FrameWaitMode::Asleep) << "one frame, then the loop may sleep";
}

TEST_F(MainLoopWaitTest, EarlyWindowEventWithoutInputKeepsAPlayingWaitGoing) {
    window.script.push_back([this](double) { window.now += 0.005; });
    EndFrame(true, window.now + 0.030);
    Wait();
    EXPECT_EQ(window.waits.size(), 2u);
    EXPECT_EQ(state.last_wake, kPlayback);
    EXPECT_EQ(state.wake_counts[kInput], 0u);
}

TEST_F(MainLoopWaitTest, AnimationRequestPollsOneFrameAndKeepsItsName) {
    RequestAnimation("panel");
    EndFrame(false);
    Wait();
    EXPECT_EQ(window.polls, 1);
    EXPECT_EQ(state.state, FrameWaitMode::Animating);
    EXPECT_EQ(state.animation_name, "panel");

    RequestRedrawAt(window.now + 0.5);
    RequestRedrawAt(window.now + 0.3);
    RequestRedrawAt(window.now + 0.4);
    EndFrame(false);
    EXPECT_FALSE(state.animation);
    EXPECT_EQ(state.animation_name, "");
    EXPECT_DOUBLE_EQ(state.wake_time, window.now + 0.3) << "the earliest request of the frame wins";
    EndFrame(false);
    EXPECT_EQ(state.wake_time, -1.0) << "requests last one frame";
}

TEST_F(MainLoopWaitTest, FrameTimeRingKeepsTheLast512) {
    const int frames = FrameWaitState::kRingSize + 3;
    for (int i = 0; i < frames; ++i) {
        window.now = i;
        EndFrame(false);
    }
    EXPECT_EQ(state.ring_count, FrameWaitState::kRingSize);
    EXPECT_EQ(state.ring_position, 3);
    EXPECT_EQ(RedrawCount(state), static_cast<uint64_t>(frames));
    EXPECT_EQ(state.frame_times[2], frames - 1.0);
    EXPECT_EQ(state.frame_times[3], 3.0) << "the oldest kept frame is next to be overwritten";
}

// A real event wait on a condition variable: the posted empty event is what
// ends it, as with the window library.
struct BlockingWindowSystem final : WindowSystem {
    std::mutex mutex;
    std::condition_variable posted_cv;
    bool posted = false;
    int posts = 0;
    bool waiting = false;
    int timed_out = 0;  // waits that ran their time with nothing posted

    void Post() {
        std::lock_guard lock(mutex);
        posted = true;
        ++posts;
        posted_cv.notify_all();
    }
    void WaitFor(double timeout) {
        std::unique_lock lock(mutex);
        waiting = true;
        posted_cv.notify_all();
        if (!posted_cv.wait_for(lock, std::chrono::duration<double>(timeout), [this] { return posted; })) ++timed_out;
        waiting = false;
        posted = false;
    }
    // Until the loop sleeps in a wait.
    void AwaitWaiting() {
        std::unique_lock lock(mutex);
        posted_cv.wait(lock, [this] { return waiting; });
    }

    double Now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void PollEvents() override {}
    void WaitEvents(double timeout) override { WaitFor(timeout); }
    bool HasQueuedInput() override { return false; }
    FinishedFrame FinishInterfaceFrame() override { return FinishedFrame::kChanges; }
    void RenderInterface() override {}
    double MonitorRefreshRate() override { return 60.0; }
    bool DisplayHasRefresh() override { return true; }
    void PrepareSwap() override {}
    void SwapBuffers() override {}
    void FlushCompositor() override {}
    void Sleep(double) override {}
};

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

TEST_F(MainLoopWaitTest, WakeFromOtherThreadsEndsTheSleepWithOnePostedEvent) {
    BlockingWindowSystem window_system;
    InstallWindowSystemWake([&] { window_system.Post(); });
    waited = &window_system;

    // Both wakes land before the loop looks: one event, both bits counted once.
    RequestMainLoopWake(WakeReason::Ipc);
    RequestMainLoopWake(WakeReason::Session);
    EXPECT_EQ(window_system.posts, 1);
    EndTickBookkeeping(state, SteadySeconds(), false, -1, 0, 60, false);
    Wait();
    EXPECT_EQ(state.last_wake, kIpc);
    EXPECT_EQ(state.wake_counts[kIpc], 1u);

    state.forced_polls = 0;
    std::thread waker([&window_system] {
        window_system.AwaitWaiting();
        RequestMainLoopWake(WakeReason::Ipc);
    });
    Wait();
    waker.join();
    EXPECT_EQ(window_system.timed_out, 0) << "the idle wait ran its 1 s";
    EXPECT_EQ(state.last_wake, kIpc);
    EXPECT_EQ(state.wake_counts[kIpc], 2u);
    EXPECT_EQ(window_system.posts, 2);

    RemoveWindowSystemWake();
    RequestMainLoopWake(WakeReason::Ipc);
    EXPECT_EQ(window_system.posts, 2) << "after removal a wake only sets its bit";
}

}  // namespace
