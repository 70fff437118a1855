/*
 * Draws the whole timeline panel in a headless window and checks what it publishes and how it
 * reacts to the mouse, keys and hooks. A test sets the player context, runs one or more frames,
 * and reads TimelineSnapshot, the toolbar's last draw or the playback range. Mouse and key states
 * are fed in frame by frame, since a press is a change between two frames. Much of the panel's
 * state is shared by the process, so the fixture clears it on both sides of each test.
 */
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "playback/ab_compare/ab_compare_state.h"
#include "playback/timeline/annotation_tool.h"
#include "playback/transport/playback_range.h"
#include "playback/timeline/timeline_snapshot.h"
#include "playback/timeline/timeline_sources.h"
#include "settings/preference_store.h"
#include "tests/ui/headless_frame.h"
#include "ui/theme.h"
#include "ui/theme_style.h"
#include "ui/timeline/timeline_panel.h"
#include "ui/timeline/timeline_panel_hooks.h"

namespace {

using testsupport::HeadlessFrames;

// Owns the player state that the panel reads and writes. The context holds pointers to current_
// and playing_, so scrubbing in the panel shows up directly in current_.
class TimelinePanelDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before anything is changed, so that TearDown can give back the preferences as they
        // were, whatever the test wrote.
        saved_ = Preferences();
        ResetShared();
        context_.current_frame = &current_;
        context_.playing = &playing_;
    }
    void TearDown() override {
        ResetShared();
        Preferences() = saved_;
    }
    // Also drops the hooks and sources a test installed. These capture the test's locals by
    // reference, so they have to be gone before another test draws a frame.
    static void ResetShared() {
        detail::ResetThemeForTest();
        SetUiScale(1.0f);
        SetTimelinePanelHooks(TimelinePanelHooks{});
        SetTimelineSources(TimelineSources{});
        CurrentPlaybackRange() = PlaybackRange{};
        TimelineSnapshot() = TimelineInterfaceSnapshot{};
        PlaybackToolbarLastDraw() = PlaybackToolbarRecord{};
        TimelinePanelKept() = TimelinePanelState{};
        ActiveAnnotationTool() = kAnnotationToolNone;
    }

    // By default the mouse is far outside the window with its button up, so nothing is hovered or
    // pressed.
    void Frame(ImVec2 mouse = ImVec2(-100.0f, -100.0f), bool down = false) {
        frames_.Step(
            mouse, down, [this] { DrawTimelineContent(context_); },
            [] { return BeginTimelineWindow(nullptr, ImGuiWindowFlags_NoDecoration); });
    }

    // Settles the window, then returns the published values.
    const TimelineInterfaceSnapshot& Settled() {
        Frame();
        Frame();
        return TimelineSnapshot();
    }

    static constexpr float kWindowHeight = 400.0f;
    HeadlessFrames frames_{ImVec2(1200.0f, kWindowHeight)};
    PreferenceValues saved_;
    PlayerContext context_;
    int32_t current_ = 0;
    bool playing_ = false;
};

TEST_F(TimelinePanelDrawTest, NoFramesShowsTheNoticeOnly) {
    context_.frame_count = 0;
    const TimelineInterfaceSnapshot& snapshot = Settled();
    // -1 is the value the reset leaves behind, so it means that no frame was published at all.
    EXPECT_EQ(snapshot.frame, -1) << "no strip, header or badge was laid out";
    EXPECT_EQ(PlaybackToolbarLastDraw().frame, -1) << "no toolbar either";
    EXPECT_TRUE(snapshot.export_tab.drawn);
}

// With one frame the last index is 0, so a position worked out as current / last would divide by
// zero. The badge has to be centred on the left edge all the same. Labels start at 1001 for index
// 0.
TEST_F(TimelinePanelDrawTest, OneFramePutsThePlayheadAtTheStripsLeftEdge) {
    context_.frame_count = 1;
    const TimelineInterfaceSnapshot& snapshot = Settled();
    EXPECT_EQ(snapshot.frame, ImGui::GetFrameCount());
    EXPECT_EQ(snapshot.current_text, "1001");
    EXPECT_EQ(snapshot.start_text, "1001");
    EXPECT_EQ(snapshot.end_text, "1001");
    EXPECT_EQ(snapshot.range_text, "range 1");
    EXPECT_TRUE(snapshot.strip.x1 > snapshot.strip.x0);
    const float badge_centre = (snapshot.current_badge.x0 + snapshot.current_badge.x1) / 2.0f;
    EXPECT_NEAR(badge_centre, snapshot.strip.x0, 1.0f);
    EXPECT_EQ(PlaybackToolbarLastDraw().frame, ImGui::GetFrameCount());
    EXPECT_GT(snapshot.strip.y0, PlaybackToolbarLastDraw().out.toolbar.y1) << "the header sits below the toolbar";
}

// The last index is 2999999999, and adding 1001 gives 3000001000, which no longer fits 32 bits;
// the label must be worked out wider. The playback range holds 32-bit points, so its end stops at
// 2147483647.
TEST_F(TimelinePanelDrawTest, HugeClipsLabelTheirLastFrame) {
    context_.frame_count = 3000000000LL;
    current_ = 2000000000;
    const TimelineInterfaceSnapshot& snapshot = Settled();
    EXPECT_EQ(snapshot.end_text, "3000001000");
    EXPECT_EQ(snapshot.current_text, "2000001001");
    EXPECT_EQ(CurrentPlaybackRange().out_point, 2147483647) << "the range is kept to what a frame index holds";
}

TEST_F(TimelinePanelDrawTest, TimecodeDisplayLabelsInTimecode) {
    Preferences().display_in_timecode = true;
    context_.frame_count = 48;
    current_ = 24;
    const TimelineInterfaceSnapshot& snapshot = Settled();
    // Index 24 is labelled 24 + 1001 = 1025, and 1025 = 42 * 24 + 17. The range is a length and
    // gets no such offset: 48 frames are 2 seconds.
    EXPECT_EQ(snapshot.current_text, "00:00:42:17");  // 1025 frames at 24 fps
    EXPECT_EQ(snapshot.range_text, "range 00:02");
}

// Theme 0 still draws its strips but leaves the themed part of the snapshot as it was reset, with
// frame at -1.
TEST_F(TimelinePanelDrawTest, ClassicLookPublishesNoThemedValues) {
    SetActiveThemeId(0);
    context_.frame_count = 100;
    const TimelineInterfaceSnapshot& snapshot = Settled();
    EXPECT_FALSE(snapshot.themed);
    EXPECT_EQ(snapshot.frame, -1);
    EXPECT_TRUE(snapshot.strips);
}

TEST_F(TimelinePanelDrawTest, DraggingTheCurrentFrameLabelScrubsFrameByFrame) {
    context_.frame_count = 100;
    current_ = 50;
    const TimelineInterfaceSnapshot& snapshot = Settled();
    // Copied by value, because the badge moves with the current frame and the snapshot behind the
    // reference is rewritten by each draw.
    const TimelineRect badge = snapshot.current_badge;
    const TimelineRect strip = snapshot.strip;
    const ImVec2 grab((badge.x0 + badge.x1) / 2.0f, (badge.y0 + badge.y1) / 2.0f);
    // One frame of hovering before the button goes down, so the press starts on the badge.
    Frame(grab);
    Frame(grab, true);
    // The mouse has left both badge and strip, but the drag goes on while the button is held, and
    // the frame is clamped to the last index.
    Frame(ImVec2(strip.x1 + 50.0f, grab.y), true);
    EXPECT_EQ(current_, 99) << "past the right edge: the last frame";
    EXPECT_TRUE(TimelineSnapshot().tag_held);
    Frame(ImVec2(strip.x0, grab.y), true);
    EXPECT_EQ(current_, 0);
    // 100 frames span 99 steps, so 10 / 99 of the width is exactly index 10.
    Frame(ImVec2(strip.x0 + strip.Width() * 10.0f / 99.0f, grab.y), true);
    EXPECT_EQ(current_, 10);
    frames_.Io().KeyCtrl = true;
    // Without Ctrl this position would give frame 99, so a current frame still at 10 shows that
    // the move was ignored.
    Frame(ImVec2(strip.x1, grab.y), true);
    EXPECT_EQ(current_, 10) << "Ctrl held: the label does not scrub";
    frames_.Io().KeyCtrl = false;
    Frame(ImVec2(strip.x1, grab.y), false);
    EXPECT_FALSE(TimelineSnapshot().tag_held);
}

// The range starts as 0 to 50. Setting the in point to 80 gives 80 to 50, which is crossed, so it
// becomes 50 to 80. The minus key then moves the out point to 90; had it set the in point, the
// result would be 80 to 90.
TEST_F(TimelinePanelDrawTest, BracketSetsTheInPointAndTheClampSwapsCrossedPoints) {
    context_.frame_count = 100;
    CurrentPlaybackRange() = PlaybackRange{0, 50};
    current_ = 80;
    Settled();
    const ImVec2 inside(600.0f, 300.0f);
    Frame(inside);
    frames_.Io().KeysDown[GLFW_KEY_LEFT_BRACKET] = true;
    Frame(inside);
    // The key is down for a single drawn frame, so the panel sees one press and the next key
    // starts from a clean state.
    frames_.Io().KeysDown[GLFW_KEY_LEFT_BRACKET] = false;
    EXPECT_EQ(CurrentPlaybackRange(), (PlaybackRange{50, 80}));
    current_ = 90;
    frames_.Io().KeysDown[GLFW_KEY_MINUS] = true;
    Frame(inside);
    frames_.Io().KeysDown[GLFW_KEY_MINUS] = false;
    EXPECT_EQ(CurrentPlaybackRange(), (PlaybackRange{50, 90}));
}

TEST_F(TimelinePanelDrawTest, TrackRowsGetTheirCallsAndCompareAddsRowB) {
    struct Row {
        std::string letter;
        std::string label;
        bool audio_row;
    };
    std::vector<Row> rows;
    TimelinePanelHooks hooks;
    hooks.track_row = [&](const TimelineTrackRowCall& call, TrackRowContext& shared) {
        rows.push_back(Row{call.letter, call.clip_label, call.audio_row});
        // The hook takes over the drawing of a row and so has to advance the shared position
        // itself, which puts row B 30 pixels below row A.
        shared.running_y += 30.0f;
    };
    SetTimelinePanelHooks(hooks);
    AbCompareState compare;
    compare.ab_mode = true;
    TimelineSources sources;
    sources.compare_state = [&compare] { return &compare; };
    SetTimelineSources(sources);
    context_.frame_count = 100;
    Frame();
    // Forgets the calls of the first frame, so the rows counted below come from one draw.
    rows.clear();
    Frame();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].letter, "A");
    EXPECT_EQ(rows[0].label, "No Sequence Loaded");
    EXPECT_EQ(rows[1].letter, "B");
    EXPECT_EQ(rows[1].label, "No Sequence B");
    EXPECT_TRUE(TimelineSnapshot().show_b);
    EXPECT_EQ(TimelineSnapshot().tracks, 2);
}

// The room the tabs, toolbar, header and strip take is worked out before any
// clip was drawn, and it is what the drawn panel then leaves its rows: the
// window can be sized for two whole tracks before the first clip and keeps
// that size after it. The room is asked while the tab shows "No sequence
// loaded.", then a clip is drawn.
TEST_F(TimelinePanelDrawTest, TheRoomAboveTheRowsIsKnownBeforeAClipAndIsWhatTheRowsAreLeft) {
    struct Case {
        int32_t theme;
        float scale;
        float item_spacing;  // the window style's, as each theme sets its own
        float padding;
    };
    // Wide enough for the classic toolbar's whole row: narrower, it shrinks and leaves the rows more.
    const auto wide = [] {
        ImGui::SetNextWindowSize(ImVec2(2400.0f, kWindowHeight));
        return BeginTimelineWindow(nullptr, ImGuiWindowFlags_NoDecoration);
    };
    for (const Case c : {Case{1, 1.0f, 4.0f, 8.0f}, Case{1, 1.0f, 7.0f, 10.0f}, Case{2, 1.5f, 6.0f, 12.0f},
                         Case{4, 2.0f, 8.0f, 16.0f}, Case{0, 1.0f, 4.0f, 8.0f}, Case{0, 1.5f, 9.0f, 5.0f}}) {
        SCOPED_TRACE("theme " + std::to_string(c.theme) + " scale " + std::to_string(c.scale) + " spacing " +
                     std::to_string(c.item_spacing) + " padding " + std::to_string(c.padding));
        // Each round starts with this because the hooks of the round before refer to its rows and
        // legend variables, which no longer exist.
        ResetShared();
        SetActiveThemeId(c.theme);
        SetUiScale(c.scale);
        // Written after the theme and scale are chosen, so that the spacing and padding of the
        // case are the ones in force.
        ImGui::GetStyle().ItemSpacing.y = c.item_spacing;
        ImGui::GetStyle().WindowPadding.y = c.padding;
        context_.frame_count = 0;
        float overhead = -1.0f;
        frames_.Step(
            ImVec2(-100.0f, -100.0f), false,
            [&] {
                // Asked inside the open window and before the panel is drawn, while there are
                // still no frames.
                overhead = TimelineRowsOverhead(c.scale);
                DrawTimelineContent(context_);
            },
            wide);

        // -1 tells a hook that was not called from one that got no height. The legend starts at 0,
        // so the sum below also holds when no legend is drawn.
        float rows = -1.0f;
        float legend = 0.0f;
        TimelinePanelHooks hooks;
        hooks.track_row = [&](const TimelineTrackRowCall&, TrackRowContext& row) { rows = row.area_height; };
        hooks.legend = [&](const TimelineLegendCall& call) { legend = call.height; };
        SetTimelinePanelHooks(hooks);
        context_.frame_count = 100;
        frames_.Step(
            ImVec2(-100.0f, -100.0f), false, [&] { DrawTimelineContent(context_); }, wide);
        frames_.Step(
            ImVec2(-100.0f, -100.0f), false, [&] { DrawTimelineContent(context_); }, wide);
        ASSERT_GT(rows, 0.0f) << "the rows were drawn";
        // What is left after the rows and the legend must equal the room worked out earlier, with
        // no tolerance. If that room were 150 of the 400 pixels, rows and legend together would
        // get 250.
        EXPECT_EQ(overhead, kWindowHeight - (rows + legend));
    }
}

TEST_F(TimelinePanelDrawTest, AClickInThePanelEndsTheLaserPointer) {
    context_.frame_count = 100;
    Settled();
    ActiveAnnotationTool() = kAnnotationToolLaser;
    const ImVec2 inside(600.0f, 300.0f);
    // Hover, press and release are separate frames, so that a complete click reaches the panel.
    Frame(inside);
    Frame(inside, true);
    Frame(inside, false);
    EXPECT_EQ(ActiveAnnotationTool(), kAnnotationToolNone);
}

// Returning true tells the panel that the hook has drawn everything. Settled draws two frames,
// hence two calls, and neither the snapshot nor the export tab is filled in by the panel itself.
TEST_F(TimelinePanelDrawTest, HooksReplaceThePanelWhenTheyDrawIt) {
    int one_line_calls = 0;
    TimelinePanelHooks hooks;
    hooks.one_line = [&](PlayerContext&) {
        ++one_line_calls;
        return true;
    };
    SetTimelinePanelHooks(hooks);
    context_.frame_count = 100;
    Settled();
    EXPECT_EQ(one_line_calls, 2);
    EXPECT_EQ(TimelineSnapshot().frame, -1);
    EXPECT_FALSE(TimelineSnapshot().export_tab.drawn);
}

}  // namespace
