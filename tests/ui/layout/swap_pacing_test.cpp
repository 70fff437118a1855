/*
 * Checks how the swap interval is chosen between vsync and waiting for the system's compositor.
 * ApplySwapInterval decides the interval and whether a compositor wait is wanted;
 * FlushCompositorAfterSwap then does that wait and notes failures or waits that are too short,
 * which steer the next decision. UpdatePresentPacing adds the window side, such as its monitor and
 * refresh rate. Time is passed in as a number, so nothing here really waits.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/layout/swap_pacing.h"
#include "ui/layout/turn_phases.h"

namespace {

// Stands in for the compositor: a test sets whether it is there and whether a wait succeeds, and
// reads back how often it was called.
class FakeFlush final : public CompositorFlush {
public:
    bool Available() const override { return available; }
    bool Flush() override {
        ++calls;
        return succeeds;
    }
    bool available = true;
    bool succeeds = true;
    int calls = 0;
};

class SwapPacingTest : public testing::Test {
protected:
    // Returns the interval in effect, while applied_ collects only the values handed on to the
    // system. Comparing the two shows which calls were skipped.
    int Apply(double now, bool vsync = true) {
        SwapPacingInputs inputs;
        inputs.vsync_enabled = vsync;
        inputs.present_setting = present_setting_;
        inputs.compositor_available = flush_.available;
        inputs.now = now;
        return ApplySwapInterval(state_, full_screen_, inputs, [this](int interval) { applied_.push_back(interval); });
    }

    SwapPacingState state_;
    FullScreenState full_screen_;
    FakeFlush flush_;
    bool present_setting_ = false;
    std::vector<int> applied_;
};

// Interval 0 with a compositor wait needs vsync on, the setting or the entry's decision, a
// composed window and an available compositor. If one of these is missing while vsync is on, the
// interval is 1; with vsync off it is 0 and no wait is wanted.
TEST_F(SwapPacingTest, IntervalFollowsVsyncAndTheCompositorRule) {
    struct Case {
        bool vsync, setting, decision, composed, available;
        int interval;
        bool flush;
    };
    const Case cases[] = {
        {true, false, false, true, true, 1, false},  // plain vsync
        {true, true, false, true, true, 0, true},    // through the compositor onto a composed window
        {true, false, true, true, true, 0, true},    // the entry's decision counts as the setting
        {true, true, false, false, true, 1, false},  // an exactly covering window: vsync
        {true, true, false, true, false, 1, false},  // no compositor wait on this platform: vsync
        {false, true, false, true, true, 0, false},  // vsync off never waits for the compositor
        {false, false, false, false, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vsync << c.setting << c.decision << c.composed << c.available);
        // The rows share one state, so every input is set again for each row.
        present_setting_ = c.setting;
        full_screen_.decision.on = c.decision;
        state_.window_not_covering_monitor = c.composed;
        flush_.available = c.available;
        EXPECT_EQ(Apply(0.0, c.vsync), c.interval);
        EXPECT_EQ(state_.flush_wanted, c.flush);
    }
}

TEST_F(SwapPacingTest, TheSystemIsCalledOnlyWhenTheIntervalChanges) {
    Apply(0.0);
    Apply(0.1);
    Apply(0.2, false);
    Apply(0.3, false);
    Apply(0.4);
    // Five calls give three changes: 1 at the start, 0 when vsync goes off, 1 when it returns.
    EXPECT_EQ(applied_, (std::vector<int>{1, 0, 1}));
    // The very first application always reaches the system.
    SwapPacingState fresh;
    int calls = 0;
    ApplySwapInterval(fresh, full_screen_, SwapPacingInputs{}, [&](int) { ++calls; });
    EXPECT_EQ(calls, 1);
}

TEST_F(SwapPacingTest, AFailedWaitFallsBackToVsyncForFiveSeconds) {
    present_setting_ = true;
    state_.window_not_covering_monitor = true;
    // This call marks the wait as wanted; without it the flush below would be skipped and could
    // not fail.
    ASSERT_EQ(Apply(10.0), 0);
    flush_.succeeds = false;
    FlushCompositorAfterSwap(state_, flush_, 10.0);
    EXPECT_EQ(Apply(10.1), 1);
    EXPECT_EQ(Apply(14.9), 1);
    // The failure came at 10.0, so vsync still holds at 14.9 and the compositor is tried again at
    // 15.0.
    EXPECT_EQ(Apply(15.0), 0);
}

TEST_F(SwapPacingTest, ACompositorThatDoesNotPaceIsPausedAfterThirtyShortWaits) {
    present_setting_ = true;
    state_.window_not_covering_monitor = true;
    state_.display_refresh_period = 1.0 / 60.0;
    double now = 1.0;
    Apply(now);
    // The first wait has no earlier one to be measured against, so it does not count as short.
    FlushCompositorAfterSwap(state_, flush_, now);
    // Waits 1 ms apart are far shorter than the period of about 16.7 ms. The loop stops one below
    // the limit, so no pause may start yet.
    for (int i = 1; i < kShortFlushesBeforePause; ++i) {
        now += 0.001;
        FlushCompositorAfterSwap(state_, flush_, now);
        ASSERT_EQ(Apply(now), 0) << i;
    }
    // A wait of a full period starts the count again.
    now += 1.0 / 60.0;
    FlushCompositorAfterSwap(state_, flush_, now);
    EXPECT_EQ(state_.short_flushes, 0);
    // The count was reset, so it takes the full number of short waits in a row to start the pause.
    for (int i = 0; i < kShortFlushesBeforePause; ++i) {
        now += 0.001;
        FlushCompositorAfterSwap(state_, flush_, now);
    }
    EXPECT_EQ(Apply(now), 1) << "paused";
    EXPECT_EQ(Apply(now + kCompositorPauseSeconds), 0);
}

TEST_F(SwapPacingTest, NoWaitWhenNotWanted) {
    Apply(0.0);
    state_.last_flush = 3.0;
    FlushCompositorAfterSwap(state_, flush_, 4.0);
    EXPECT_EQ(flush_.calls, 0);
    // A negative time means there is no earlier wait. Keeping 3.0 would let the next wanted wait
    // be measured against a wait from before the gap.
    EXPECT_LT(state_.last_flush, 0.0);
    NoCompositorFlush none;
    EXPECT_FALSE(none.Available());
}

// An exact match with the second monitor is not composed, but one more pixel of height makes it
// so. The flag, an empty client area or an empty monitor list also gives false, whatever the
// rectangle is.
TEST(PresentPacingTest, ComposedUnlessTheClientAreaIsExactlyItsMonitor) {
    const std::vector<ScreenBox> monitors = {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}};
    EXPECT_FALSE(IsClientAreaComposed({1920, 0, 1920, 1080}, false, monitors));
    EXPECT_TRUE(IsClientAreaComposed({0, 0, 1920, 1081}, false, monitors));
    EXPECT_TRUE(IsClientAreaComposed({100, 100, 800, 600}, false, monitors));
    EXPECT_FALSE(IsClientAreaComposed({100, 100, 800, 600}, true, monitors));
    EXPECT_FALSE(IsClientAreaComposed({100, 100, 0, 600}, false, monitors));
    EXPECT_FALSE(IsClientAreaComposed({100, 100, 800, 600}, false, {}));
}

// A window that only remembers where it was moved to. The other changes do nothing, so a test sees
// the effect of MoveAndResize alone.
class StillWindow final : public FullScreenWindowAccess {
public:
    ScreenBox Rect() const override { return rect; }
    bool IsMaximized() const override { return false; }
    void Restore() override {}
    void Maximize() override {}
    std::vector<FullScreenMonitor> Monitors() const override { return monitors; }
    void SetDecorated(bool) override {}
    void SetResizable(bool) override {}
    void RemoveSizeLimits() override {}
    void MoveAndResize(const ScreenBox& box) override { rect = box; }
    ScreenBox rect{0, 0, 1920, 1080};
    std::vector<FullScreenMonitor> monitors = {{{0, 0, 1920, 1080}, 1.0f}};
};

TEST(PresentPacingTest, FollowsAMonitorChangeAndReadsTheRefreshRateEveryTwoSeconds) {
    StillWindow window;
    FullScreenState full_screen;
    full_screen.on = true;
    full_screen.monitor = {0, 0, 1920, 1080};
    SwapPacingState state;
    int reads = 0;
    PresentPacingWindow pacing{&window, window.rect, false, [&] {
                                   ++reads;
                                   return 50.0;
                               }};
    SwapPacingInputs inputs;
    inputs.present_setting = true;
    inputs.compositor_available = true;

    // Asks for the monitor to be looked up again; the update must place the window and clear the
    // request, or it would be repeated on every turn.
    state.monitor_redetect_requested = true;
    inputs.now = 1.0;
    UpdatePresentPacing(state, full_screen, pacing, inputs, {});
    // The extra row of pixels keeps the window from covering its monitor exactly, which would end
    // composition.
    EXPECT_EQ(window.rect, (ScreenBox{0, 0, 1920, 1081})) << "placed again, one pixel larger";
    EXPECT_FALSE(state.monitor_redetect_requested);
    EXPECT_DOUBLE_EQ(state.display_refresh_period, 1.0 / 50.0);

    // 1.5 seconds after the first reading the rate is not read again; at 3.5 it is, which makes
    // two readings.
    inputs.now = 2.5;
    UpdatePresentPacing(state, full_screen, pacing, inputs, {});
    inputs.now = 3.5;
    // The client area is a copy held by the caller, so it is brought up to date by hand. Only then
    // is the window seen as 1081 high and counted as composed.
    pacing.client = window.rect;
    EXPECT_EQ(UpdatePresentPacing(state, full_screen, pacing, inputs, {}), 0);
    EXPECT_TRUE(state.window_not_covering_monitor);
    EXPECT_EQ(reads, 2);
}

// The first stamp of a phase stands, so marking phase 3 again at 2.0 changes nothing. Numbers
// outside the range, 7 and -1, are ignored and leave the current phase alone. Marking phase 0
// stamps phase 1 with the same time and makes it current.
TEST(TurnPhasesTest, PhasesAreStampedOnceAndTheSwapEntersTheLoopTop) {
    TurnPhaseTimes record;
    MarkTurnPhase(record, 3, 1.0);
    MarkTurnPhase(record, 3, 2.0);
    MarkTurnPhase(record, 7, 2.0);
    MarkTurnPhase(record, -1, 2.0);
    EXPECT_EQ(record.entered[3], 1.0);
    EXPECT_EQ(record.current, 3);
    MarkTurnPhase(record, 0, 4.0);
    EXPECT_EQ(record.entered[0], 4.0);
    EXPECT_EQ(record.entered[1], 4.0);
    EXPECT_EQ(record.current, 1);
    EXPECT_STREQ(TurnPhaseName(1), "loop top (DwmFlush, events, IPC)");
}

}  // namespace
