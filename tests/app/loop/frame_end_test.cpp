#include "app/loop/frame_end.h"
#include "app/contact_sheet/contact_sheet_canvas.h"
#include "app/playback/frame_pacing.h"
#include "app/shared_state/frame_wait_decision.h"
#include "app/shared_state/main_loop_state.h"
#include "app/thumbnails/regrade_schedule.h"
#include "app/playback/row_write_back.h"

#include "foundation/main_loop_wake.h"
#include "model/playlist_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <imgui.h>

#include "tests/ui/headless_frame.h"
#include "ui/toolkit/closed_popup_frame.h"

namespace {

// ---- Row write-back ----

struct WriteBackCase {
    const char* name;
    void (*edit)(LiveLook& look, ViewState& view);
    bool look_changed;
    bool geometry_changed;
    bool rate_changed = false;
};

const WriteBackCase kWriteBackCases[] = {
    {"nothing", [](LiveLook&, ViewState&) {}, false, false},
    {"zoom and pan only",
     [](LiveLook&, ViewState& v) {
         v.zoom = 3.0f;
         v.pan_x = 12.0f;
         v.fit = false;
     },
     false, false},
    {"horizontal flip", [](LiveLook& l, ViewState&) { l.flip_h = true; }, true, true},
    {"pixel-aspect preset", [](LiveLook& l, ViewState&) { l.par_idx = 2; }, true, true},
    {"custom pixel aspect", [](LiveLook& l, ViewState&) { l.custom_par = 1.5f; }, true, true},
    {"NaN pixel aspect", [](LiveLook& l, ViewState&) { l.custom_par = std::numeric_limits<float>::quiet_NaN(); }, true,
     true},
    {"rotation", [](LiveLook& l, ViewState&) { l.rotation = 1; }, true, false},
    {"exposure", [](LiveLook& l, ViewState&) { l.grade.exposure = 0.5f; }, true, false},
    {"frame rate only",
     [](LiveLook& l, ViewState&) {
         l.target_fps_idx = 3;
         l.custom_fps = 30.0f;
     },
     false, false, true},
    {"custom rate only", [](LiveLook& l, ViewState&) { l.custom_fps = 30.0f; }, false, false, true},
};

TEST(RowWriteBack, ReportsLookAndGeometryChanges) {
    for (const WriteBackCase& c : kWriteBackCases) {
        PlaylistItem row;
        LiveLook look;  // defaults match a fresh row
        ViewState view;
        c.edit(look, view);
        const RowLookChange change = WriteBackRowState(look, view, row);
        EXPECT_EQ(change.look_changed, c.look_changed) << c.name;
        EXPECT_EQ(change.geometry_changed, c.geometry_changed) << c.name;
        EXPECT_EQ(change.rate_changed, c.rate_changed) << c.name;
    }
}

TEST(RowWriteBack, StoresTheLiveStateIntoTheRow) {
    PlaylistItem row;
    LiveLook look;
    look.grade.exposure = 1.25f;
    look.par_idx = 4;
    look.custom_par = 2.0f;
    look.flip_h = true;
    look.flip_v = true;
    look.rotation = 2;
    look.target_fps_idx = 2;
    look.custom_fps = 48.0f;
    ViewState view{false, 2.5f, -7.0f, 9.0f};

    WriteBackRowState(look, view, row);
    EXPECT_TRUE(row.has_saved_settings);
    EXPECT_FALSE(GradeDiffers(row.grading, look.grade));
    EXPECT_EQ(row.par_idx, 4);
    EXPECT_EQ(row.custom_par, 2.0f);
    EXPECT_EQ(row.zoom, 2.5f);
    EXPECT_EQ(row.pan_x, -7.0f);
    EXPECT_EQ(row.pan_y, 9.0f);
    EXPECT_FALSE(row.fit_mode);
    EXPECT_TRUE(row.flip_h);
    EXPECT_TRUE(row.flip_v);
    EXPECT_EQ(row.rotation, 2);
    EXPECT_EQ(row.target_fps_idx, 2);
    EXPECT_EQ(row.custom_fps, 48.0f);

    const RowLookChange again = WriteBackRowState(look, view, row);
    EXPECT_FALSE(again.look_changed) << "a second write-back of the same state changes nothing";
}

// ---- Re-grade scheduling ----

TEST(RegradeSchedule, AFlipAsksForTheRowAndTheStripAZoomForNeither) {
    RegradeSchedule schedule;
    ThumbnailGenerations generations;
    PlaylistItem row;
    LiveLook look;
    ViewState view;
    view.zoom = 4.0f;
    RowLookChange change = WriteBackRowState(look, view, row);
    NoteRowLookChange(schedule, 3, change.look_changed, change.geometry_changed, 1.0);
    EXPECT_FALSE(TakeDueRowRegrade(schedule, generations, 1.0));
    EXPECT_FALSE(TakeDueStripRegrade(schedule, generations, 1.0));

    look.flip_h = true;
    change = WriteBackRowState(look, view, row);
    NoteRowLookChange(schedule, 3, change.look_changed, change.geometry_changed, 2.0);
    const auto row_batch = TakeDueRowRegrade(schedule, generations, 2.0);
    ASSERT_TRUE(row_batch);
    EXPECT_EQ(row_batch->row, 3);
    EXPECT_EQ(row_batch->generation, generations.Value(kRegradeCurrentRow));
    EXPECT_TRUE(TakeDueStripRegrade(schedule, generations, 2.0));
}

TEST(RegradeSchedule, DraggingASliderStartsAtMostOneBatchPerSpacing) {
    RegradeSchedule schedule;
    ThumbnailGenerations generations;
    int batches = 0;
    uint64_t last_generation = 0;
    // Two seconds of a slider drag at 100 changes a second.
    for (int step = 0; step <= 200; ++step) {
        const double now = 10.0 + step * 0.01;
        NoteRowLookChange(schedule, 0, true, false, now);
        if (const auto batch = TakeDueRowRegrade(schedule, generations, now)) {
            ++batches;
            EXPECT_GT(batch->generation, last_generation);
            last_generation = batch->generation;
        }
    }
    EXPECT_GE(batches, 20);
    EXPECT_LE(batches, 26);
    EXPECT_TRUE(generations.IsCurrent(kRegradeCurrentRow, last_generation));
    EXPECT_FALSE(generations.IsCurrent(kRegradeCurrentRow, last_generation - 1)) << "older batches are obsolete";
}

TEST(RegradeSchedule, PendingRowsAreTakenOneAtATimeWhenNoRequestIsSet) {
    RegradeSchedule schedule;
    ThumbnailGenerations generations;
    AddPendingRegradeRow(schedule, 7);
    AddPendingRegradeRow(schedule, 2);
    std::vector<int32_t> rows;
    for (double now = 1.0; now < 1.5; now += 0.1) {
        if (const auto batch = TakeDueRowRegrade(schedule, generations, now)) rows.push_back(batch->row);
    }
    EXPECT_EQ(rows, (std::vector<int32_t>{2, 7}));
}

TEST(RegradeSchedule, UploadsStopAtTwentyFourAndDroppedResultsDoNotCount) {
    std::vector<RegradeUpload> queue;
    for (int i = 0; i < 30; ++i) {
        queue.push_back(RegradeUpload::kDropped);
        queue.push_back(RegradeUpload::kUploaded);
    }
    size_t taken = 0;
    auto take_next = [&] { return taken < queue.size() ? queue[taken++] : RegradeUpload::kQueueEmpty; };
    EXPECT_EQ(UploadRegradeResults(take_next), 24);
    EXPECT_EQ(taken, 48u);
    EXPECT_EQ(UploadRegradeResults(take_next), 6);
    EXPECT_EQ(taken, queue.size());
}

// ---- Pacing ----

TEST(FramePacing, BudgetFollowsClipAndRefreshRates) {
    EXPECT_DOUBLE_EQ(FrameBudget(24.0, 60.0), 1.5 / 60.0);
    EXPECT_DOUBLE_EQ(FrameBudget(100.0, 30.0), 1.0 / 100.0);
    EXPECT_DOUBLE_EQ(FrameBudget(60.0, 120.0), 1.5 / 120.0);
    EXPECT_DOUBLE_EQ(FrameBudget(0.0, 0.0), 1.5 / 60.0) << "both unknown: a common monitor is assumed";
    EXPECT_DOUBLE_EQ(FrameBudget(1000.0, 60.0), kLeastFrameBudget);
}

// A window on a fake clock that moves only when the frame end sleeps, the
// swap waits (swap_wait seconds; 0: it never blocks) or the test advances it.
struct FakeWindow final : WindowSystem {
    double now = 50.0;
    double refresh_rate = 60.0;  // as MonitorRefreshRate answers, 60 for a virtual display's 0 Hz
    double swap_wait = 0.0;
    bool has_refresh = true;
    std::vector<double> sleeps;
    std::vector<double> swaps;
    int refresh_reads = 0;
    int renders = 0;
    FinishedFrame finished = FinishedFrame::kChanges;
    std::atomic<bool> playing{false};

    double Now() override { return now; }
    void PollEvents() override {}
    void WaitEvents(double) override {}
    bool HasQueuedInput() override { return false; }
    FinishedFrame FinishInterfaceFrame() override { return finished; }
    void RenderInterface() override { ++renders; }
    double MonitorRefreshRate() override {
        ++refresh_reads;
        return refresh_rate;
    }
    bool DisplayHasRefresh() override { return has_refresh; }
    void PrepareSwap() override {}
    void SwapBuffers() override {
        now += swap_wait;
        swaps.push_back(now);
    }
    void FlushCompositor() override {}
    void Sleep(double seconds) override {
        sleeps.push_back(seconds);
        now += seconds;
    }
};

// What PresentFrame takes, paused or playing.
struct PresentRig {
    FakeWindow window;
    MainLoopState state;
    FramePacingState pacing;
    FrameEndFacts facts;
    explicit PresentRig(bool playing) {
        state.playing = playing;
        facts.playback_advances = playing;
    }
};

void Present(MainLoopState& state, FramePacingState& pacing, const FrameEndFacts& facts, FakeWindow& window) {
    PresentFrame(state, pacing, facts, window, window.playing);
}

TEST(FramePacing, SwapsThatDoNotWaitKeepThePacersOwnTimer) {
    FakeWindow window;  // a virtual display: swaps come back at once
    MainLoopState state;
    FramePacingState pacing;
    FrameEndFacts facts;
    facts.busy = true;  // the wait would poll: nothing else slows the loop

    for (int frame = 0; frame < 5; ++frame) {
        window.now += 0.001;  // the rest of the tick is quick
        Present(state, pacing, facts, window);
    }
    ASSERT_EQ(window.swaps.size(), 5u);
    for (size_t i = 1; i < window.swaps.size(); ++i) {
        EXPECT_NEAR(window.swaps[i] - window.swaps[i - 1], 1.0 / 60.0, 1e-9);
    }
    EXPECT_EQ(state.wait.refresh_rate, 60.0);
}

TEST(FramePacing, SwapsThatKeepWaitingLeavePacingToTheSwapUntilOneIsQuick) {
    FakeWindow window;
    window.refresh_rate = 120.0;
    window.swap_wait = 1.0 / 120.0 - 0.001;  // vertical sync holds each swap
    MainLoopState state;
    FramePacingState pacing;
    for (int frame = 0; frame < kWaitingSwapsToLeaveTimer + 4; ++frame) {
        window.now += 0.001;
        Present(state, pacing, {}, window);
    }
    const std::size_t timed = window.sleeps.size();
    EXPECT_LE(timed, static_cast<std::size_t>(kWaitingSwapsToLeaveTimer))
        << "the own timer ran only until swaps waited";
    window.now += 0.001;
    Present(state, pacing, {}, window);
    EXPECT_EQ(window.sleeps.size(), timed) << "waiting swaps pace alone";

    window.swap_wait = 0.0;  // vertical sync switched off
    for (int frame = 0; frame < 3; ++frame) {
        window.now += 0.001;
        Present(state, pacing, {}, window);
    }
    EXPECT_EQ(window.sleeps.size(), timed + 2u) << "after the first quick swap the own timer is back";
    EXPECT_NEAR(window.swaps.back() - window.swaps[window.swaps.size() - 2], 1.0 / 120.0, 1e-9);
}

TEST(FramePacing, ADisplayWithoutRefreshKeepsTheOwnTimerThoughItsSwapsAreSlow) {
    FakeWindow window;
    window.swap_wait = 0.012;  // a busy software renderer, not a vertical blank
    MainLoopState state;
    FramePacingState pacing;
    window.has_refresh = false;
    for (int frame = 0; frame < kWaitingSwapsToLeaveTimer + 4; ++frame) {
        window.now += 0.001;
        Present(state, pacing, {}, window);
    }
    EXPECT_EQ(window.sleeps.size(), static_cast<std::size_t>(kWaitingSwapsToLeaveTimer) + 3u);
}

TEST(FramePacing, SlowTicksAreNotDelayedFurther) {
    FakeWindow window;
    MainLoopState state;
    FramePacingState pacing;
    Present(state, pacing, {}, window);
    window.now += 0.040;  // a 24 fps clip: the wait slept until the next frame was due
    Present(state, pacing, {}, window);
    EXPECT_TRUE(window.sleeps.empty());
}

TEST(FramePacing, RefreshRateIsReadAgainOnlyEveryTwoSeconds) {
    FakeWindow window;
    MainLoopState state;
    FramePacingState pacing;
    for (int frame = 0; frame < 200; ++frame) {
        window.now += 1.0 / 60.0;
        Present(state, pacing, {}, window);
    }
    // About 3.3 s plus the pacer's sleeps: a read at the start and one per 2 s.
    EXPECT_GE(window.refresh_reads, 2);
    EXPECT_LE(window.refresh_reads, 4);
}

TEST(FramePacing, RecordsTheWaitInputsAndPublishesPlaying) {
    FakeWindow window;
    MainLoopState state;
    state.playing = true;
    FramePacingState pacing;
    FrameEndFacts facts;
    facts.playback_advances = true;
    facts.next_frame_due = 50.5;
    facts.clip_rate = 24.0;
    Present(state, pacing, facts, window);
    EXPECT_TRUE(state.wait.playing);
    EXPECT_EQ(state.wait.next_frame_due, 50.5);
    EXPECT_EQ(state.wait.clip_rate, 24.0);
    EXPECT_EQ(state.wait.total_frames, 1u);
    EXPECT_TRUE(window.playing.load());
    EXPECT_DOUBLE_EQ(pacing.frame_budget, 1.5 / 60.0);

    facts.playback_advances = false;
    Present(state, pacing, facts, window);
    EXPECT_EQ(state.wait.next_frame_due, -1.0) << "no due time while playback does not advance";
}

TEST(FramePacing, CountsRepeatedAndDroppedPlayingFrames) {
    FramePacingState pacing;
    PacingFacts facts;
    facts.presenting_playing_frame = true;
    facts.clip_rate = 24.0;
    double now = 0.0;
    for (int32_t frame : {10, 11, 11, 14, 15}) {
        facts.shown_frame_a = frame;
        now += 1.0 / 24.0;
        PaceAndCountFrame(pacing, facts, now, {}, [](const std::string&) {});
        pacing.last_present = now;
    }
    facts.presenting_playing_frame = false;  // paused: the next jump is a seek, not a drop
    PaceAndCountFrame(pacing, facts, now, {}, [](const std::string&) {});
    facts.presenting_playing_frame = true;
    facts.shown_frame_a = 100;
    PaceAndCountFrame(pacing, facts, now, {}, [](const std::string&) {});
    EXPECT_EQ(pacing.frames_shown, 6u);
    EXPECT_EQ(pacing.frames_repeated, 1u);
    EXPECT_EQ(pacing.frames_dropped, 2u);
}

// A frame equal to the one on screen is neither drawn nor swapped, but only
// in a quiet turn and never while playing; it still counts as a frame made.
TEST(FramePacing, AQuietTurnsUnchangedFrameIsNeitherDrawnNorSwapped) {
    struct Case {
        const char* name;
        bool quiet, unchanged, playing, drawn;
    } const cases[] = {
        {"quiet and unchanged", true, true, false, false},
        {"quiet but changed", true, false, false, true},
        {"unchanged in a turn with something to show", false, true, false, true},
        {"unchanged while playing", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindow window;
        window.finished = c.unchanged ? FinishedFrame::kSame : FinishedFrame::kChanges;
        MainLoopState state;
        state.playing = c.playing;
        state.wait.turn_quiet = c.quiet;
        FramePacingState pacing;
        FrameEndFacts facts;
        facts.playback_advances = c.playing;
        facts.next_frame_due = c.playing ? window.now + 0.04 : -1.0;
        Present(state, pacing, facts, window);
        EXPECT_EQ(window.renders, c.drawn ? 1 : 0);
        EXPECT_EQ(window.swaps.size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(state.wait.total_frames, 1u);
        EXPECT_EQ(state.wait.unchanged_frames, c.drawn ? 0u : 1u);
        EXPECT_EQ(window.playing.load(), c.playing);
    }
}

// A paused frame that still draws the menu a choice in it closed is left
// undrawn, and the next turn polls so that the window's new state is drawn at
// once; up to three such frames in a row (a click read whole, the window it
// opens measured, its tooltip measured), never a fourth, nor while playing.
TEST(FramePacing, AFrameShowingAClosedMenuIsLeftForTheNextMadeAtOnce) {
    struct Case {
        const char* name;
        bool playing;
        std::vector<FinishedFrame> frames;
        std::vector<int> renders;  // after each frame
    } const cases[] = {
        {"a choice, then the menu gone", false, {FinishedFrame::kOutdated, FinishedFrame::kChanges}, {0, 1}},
        {"a click's press let go while it was built, its release, its window and its tooltip",
         false,
         {FinishedFrame::kOutdated, FinishedFrame::kOutdated, FinishedFrame::kOutdated, FinishedFrame::kOutdated,
          FinishedFrame::kChanges},
         {0, 0, 0, 0, 1}},
        {"five in a row",
         false,
         {FinishedFrame::kOutdated, FinishedFrame::kOutdated, FinishedFrame::kOutdated, FinishedFrame::kOutdated,
          FinishedFrame::kOutdated, FinishedFrame::kOutdated},
         {0, 0, 0, 0, 1, 1}},
        {"while playing", true, {FinishedFrame::kOutdated}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresentRig rig(c.playing);
        auto& [window, state, pacing, facts] = rig;
        facts.next_frame_due = c.playing ? window.now + 0.04 : -1.0;
        for (std::size_t at = 0; at < c.frames.size(); ++at) {
            window.finished = c.frames[at];
            Present(state, pacing, facts, window);
            EXPECT_EQ(window.renders, c.renders[at]) << "frame " << at;
            EXPECT_EQ(window.swaps.size(), static_cast<std::size_t>(c.renders[at])) << "frame " << at;
            if (at == 0 && !c.playing) {
                EXPECT_TRUE(WaitDecision(state.wait, window.now).poll_only) << "the next turn waits for nothing";
                EXPECT_TRUE(window.sleeps.empty());
            }
        }
        EXPECT_EQ(state.wait.total_frames, c.frames.size());
        EXPECT_EQ(state.wait.unchanged_frames, 0u);
    }
}

// Paused while a switch waits for its picture (the spinner turning), a frame
// during whose build the picture landed is left undrawn: the next, made at
// once, takes and shows it. Never two in a row, so frames that land without
// ending the wait still let the spinner turn; playing draws every frame.
TEST(FramePacing, AFrameBuiltWhileTheAwaitedPictureLandedIsLeftForTheNext) {
    struct Case {
        const char* name;
        bool playing;
        std::vector<bool> landed;  // per frame
        std::vector<int> renders;  // after each frame
    } const cases[] = {
        {"the picture lands, then shows", false, {true, false}, {0, 1}},
        {"frames keep landing", false, {true, true, true}, {0, 1, 1}},
        {"nothing lands", false, {false, false}, {1, 2}},
        {"while playing", true, {true}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresentRig rig(c.playing);
        auto& [window, state, pacing, facts] = rig;
        facts.next_frame_due = c.playing ? window.now + 0.04 : -1.0;
        facts.busy = true;
        facts.picture_pending = true;
        for (std::size_t at = 0; at < c.landed.size(); ++at) {
            facts.picture_landed = c.landed[at];
            Present(state, pacing, facts, window);
            EXPECT_EQ(window.renders, c.renders[at]) << "frame " << at;
            EXPECT_EQ(window.swaps.size(), static_cast<std::size_t>(c.renders[at])) << "frame " << at;
            if (at == 0 && c.renders[0] == 0)
                EXPECT_TRUE(window.sleeps.empty()) << "an undrawn frame waits for nothing";
        }
        EXPECT_EQ(state.wait.total_frames, c.landed.size());
    }
}

// The View menu's "Contact Sheet Layout" chosen: the frame of the choice
// still draws the menu and is left undrawn while paused, so the sheet it opens
// is built only in the frame that shows; playing, or past the run of undrawn
// frames, the choice's frame is drawn and holds the sheet. A sheet already
// shown is built in every frame, the menu's closing one too (a press there
// reaches its cards).
TEST(FramePacing, ASheetOpenedFromAMenuIsBuiltOnlyInTheFrameThatShowsIt) {
    struct Case {
        const char* name;
        bool playing;
        int32_t undrawn_before;  // outdated frames left undrawn in a row before the choice
        bool shown_before;       // the sheet is on from the first frame
    } const cases[] = {
        {"paused", false, 0, false},
        {"paused, after a press let go while its frame was built", false, 1, false},
        {"paused, the run of undrawn frames at its end", false, kMostFramesLeftUndrawnInARow, false},
        {"playing", true, 0, false},
        {"already shown", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::HeadlessFrames frames(ImVec2(400, 300));
        PresentRig rig(c.playing);
        auto& [window, state, pacing, facts] = rig;
        ImVec2 entry(-1.0f, -1.0f);
        bool sheet_on = c.shown_before, built_before = false;
        int builds = 0, builds_when_shown = -1, drawn_without_sheet = 0, frames_with_sheet = 0;
        // The menu opened, the pointer on its entry, pressed, let go; then two frames more.
        const std::vector<std::pair<bool, bool>> pointer = {{false, false}, {true, false},  {true, true},
                                                            {true, false},  {false, false}, {false, false}};
        for (std::size_t at = 0; at < pointer.size(); ++at) {
            const ImVec2 mouse = pointer[at].first ? entry : ImVec2(-1.0f, -1.0f);
            bool built = false;
            if (at == 3) state.wait.outdated_left_undrawn = c.undrawn_before;
            frames.Step(mouse, pointer[at].second, [&] {
                NotePopupsOpenAtFrameStart();
                if (at == 0) ImGui::OpenPopup("View");
                ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f));
                if (ImGui::BeginPopup("View")) {
                    if (ImGui::MenuItem("Contact Sheet Layout")) sheet_on = true;
                    entry = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) * 0.5f,
                                   (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) * 0.5f);
                    ImGui::EndPopup();
                }
                // The viewer, drawn after the menu bar, builds the sheet unless it leaves this frame out.
                if (sheet_on && !ContactSheetLeftOutOfFrame(state.wait, state.playing, built_before)) {
                    ++builds;
                    built = true;
                }
            });
            built_before = built;
            frames_with_sheet += sheet_on ? 1 : 0;
            window.finished = FrameDrewAClosedPopup() ? FinishedFrame::kOutdated : FinishedFrame::kChanges;
            const int renders = window.renders;
            Present(state, pacing, facts, window);
            const bool drawn = window.renders > renders;
            if (drawn && sheet_on && !built) ++drawn_without_sheet;
            if (drawn && built && builds_when_shown < 0) builds_when_shown = builds;
        }
        EXPECT_TRUE(sheet_on);
        EXPECT_EQ(drawn_without_sheet, 0);
        if (c.shown_before) EXPECT_EQ(builds, frames_with_sheet);
        else
            EXPECT_EQ(builds_when_shown, 1);
    }
}

// An undrawn frame has no swap to pace the loop: one that will poll again
// (a focused field, an animation) sleeps a display frame instead of making
// the next at once; one that will sleep in its wait anyway does not.
TEST(FramePacing, AnUndrawnFrameOfAPollingLoopSleepsADisplayFrame) {
    struct Case {
        const char* name;
        bool busy;
        const char* animation;  // nullptr for none
        std::vector<double> sleeps;
    } const cases[] = {
        {"a focused text field", true, nullptr, {1.0 / 60.0}},
        {"an animation", false, "fade", {1.0 / 60.0}},
        {"nothing holding the loop", false, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TakeFrameRedrawRequests();
        FakeWindow window;
        window.finished = FinishedFrame::kSame;
        MainLoopState state;
        state.wait.turn_quiet = true;
        FramePacingState pacing;
        FrameEndFacts facts;
        facts.busy = c.busy;
        if (c.animation != nullptr) RequestAnimation(c.animation);
        Present(state, pacing, facts, window);
        EXPECT_EQ(window.renders, 0);
        EXPECT_EQ(window.sleeps.size(), c.sleeps.size());
        for (size_t i = 0; i < std::min(window.sleeps.size(), c.sleeps.size()); ++i)
            EXPECT_NEAR(window.sleeps[i], c.sleeps[i], 1e-9);
    }
    TakeFrameRedrawRequests();
}

}  // namespace
