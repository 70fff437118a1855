/*
 * Sends toolbar outputs through ApplyPlaybackToolbarOutput and checks three results: the loop
 * state it changes, the process-wide records it writes, and the ToolbarAsks it returns for the
 * caller to carry out. BuildPlaybackToolbarModel is the way back: it reads the same state and
 * surroundings into what the toolbar shows. The fixture plays the caller, supplying segments and
 * full screen state and noting the rows it is asked to load. The playlist, sound, draw state, loop
 * settings, preferences, paint tools and pixel aspect outlive a case, so the fixture or the test
 * itself resets them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/timeline/playback_toolbar_actions.h"
#include "media/readers/picture_attributes_aspect.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "review/annotations/paint_settings.h"
#include "settings/preference_store.h"
#include "ui/shortcut_label.h"
#include "ui/toolkit/shared_helpers.h"
#include "viewer/viewer_draw_state.h"

namespace {

constexpr int32_t kCount = 100;

// A playlist of the process, the segments and full screen state the caller
// reads for the toolbar, and the rows its asks load.
class PlaybackToolbarActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlaybackLoopSettings() = {};  // one record per process: each case starts from the defaults
        // The copy is taken before ResetDrawState changes the flips and the rotation, so TearDown
        // can put the whole record back.
        saved_draw_ = MainViewerDrawState();
        ResetDrawState();
        Rows(1);
        saved_sound_ = MuteStateSnapshot(false);
    }
    void TearDown() override {
        StoreMuteState(saved_sound_);
        // Index -1 below means no current row, which fits the playlist emptied just before it.
        MainViewerDrawState() = saved_draw_;
        Playlist().clear();
        SetCurrentRowIndex(-1);
    }

    // The process's playlist of `count` rows, on its first.
    static void Rows(int count) {
        // Clearing first makes `count` the exact number of rows. With the single row SetUp makes,
        // a skip has no neighbour to load and moves the playhead instead.
        Playlist().clear();
        for (int i = 0; i < count; ++i) Playlist().Append("/clips/r" + std::to_string(i) + ".mov");
        SetCurrentRowIndex(0);
    }

    static void ResetDrawState() {
        ViewerDrawState& draw = MainViewerDrawState();
        draw.flip_horizontal = false;
        draw.flip_vertical = false;
        draw.rotation = 0;
    }

    ToolbarAsks Apply(ToolbarAction action, int32_t value = 0) {
        PlaybackToolbarOutput out;
        out.action = action;
        out.value = value;
        return Apply(out);
    }
    // A load_row below zero means no row was asked for. A wanted row is only noted in loaded_ and
    // does not become current, so a test that needs another current row sets it itself.
    ToolbarAsks Apply(const PlaybackToolbarOutput& out, int32_t frame_count = kCount) {
        const ToolbarAsks asks = ApplyPlaybackToolbarOutput(out, state_, frame_count, Around());
        if (asks.load_row >= 0) loaded_.push_back(asks.load_row);
        return asks;
    }
    PlaybackToolbarModel Model(int32_t frame_count = kCount) {
        return BuildPlaybackToolbarModel(state_, frame_count, Around());
    }
    // Built anew for each call, so a test can change segments_, full_screen_ or paint_bar_shown_
    // between two calls and the next Apply or Model sees it.
    ToolbarSurroundings Around() const {
        ToolbarSurroundings around;
        around.segments = segments_;
        around.full_screen = full_screen_;
        around.paint_bar_shown = paint_bar_shown_;
        return around;
    }

    MainLoopState state_;
    std::vector<int32_t> loaded_;
    std::vector<ToolbarSegment> segments_;
    bool full_screen_ = false;
    bool paint_bar_shown_ = false;
    PlaybackToolbarSound saved_sound_;
    ViewerDrawState saved_draw_;
};

TEST_F(PlaybackToolbarActionsTest, SkipsMoveInsideTheMediaWithOneRow) {
    struct Case {
        const char* name;
        std::vector<ToolbarSegment> segments;
        // An out of -1 is an unset out point, which stands for the last frame of the clip.
        int32_t in, out, frame;
        ToolbarAction action;
        int32_t expected;
    };
    // Closeness to a segment's start decides a skip back: with segments from 0 and 40, frame 41 is
    // one frame in and goes to the previous start, 0, while frame 43 is three frames in and
    // returns to 40. A segment start is not held to the in point, as frame 12 goes to 0 although
    // in is 5. Where no earlier segment is left, the in point is the target.
    const Case cases[] = {
        {"back to the segment start", {{0, kCount}}, 5, -1, 12, ToolbarAction::kSkipBack, 0},
        {"back near the start goes to in", {{0, kCount}}, 5, -1, 2, ToolbarAction::kSkipBack, 5},
        {"back near a later start goes to the previous",
         {{0, 40}, {40, kCount}},
         0,
         -1,
         41,
         ToolbarAction::kSkipBack,
         0},
        {"back past a later start", {{0, 40}, {40, kCount}}, 0, -1, 43, ToolbarAction::kSkipBack, 40},
        {"back without segments goes to in", {}, 7, -1, 50, ToolbarAction::kSkipBack, 7},
        {"forward to the next segment", {{0, 40}, {40, kCount}}, 0, -1, 3, ToolbarAction::kSkipForward, 40},
        {"forward in the last segment goes to out",
         {{0, 40}, {40, kCount}},
         0,
         80,
         50,
         ToolbarAction::kSkipForward,
         80},
        {"forward without segments, out unset", {}, 0, -1, 10, ToolbarAction::kSkipForward, kCount - 1},
        {"forward with out past the clip", {}, 0, 500, 10, ToolbarAction::kSkipForward, kCount - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        segments_ = c.segments;
        state_.in_point = c.in;
        state_.out_point = c.out;
        state_.current_frame = c.frame;
        // Set again for each case because the skip before it stopped playback; otherwise the check
        // that a skip stops playing would prove nothing after the first case.
        state_.playing = true;
        Apply(c.action);
        EXPECT_EQ(state_.current_frame, c.expected);
        EXPECT_FALSE(state_.playing);
    }
    EXPECT_TRUE(loaded_.empty());
}

// Both skips start from row 1, because the fixture never makes an asked row current: back asks for
// 0 and forward for 2. Unlike a skip inside the media, these leave the playhead and the playing
// flag alone.
TEST_F(PlaybackToolbarActionsTest, SkipsLoadTheNeighbourRowOfAPlaylist) {
    Rows(3);
    SetCurrentRowIndex(1);
    state_.current_frame = 30;
    state_.playing = true;
    Apply(ToolbarAction::kSkipBack);
    Apply(ToolbarAction::kSkipForward);
    EXPECT_EQ(loaded_, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(state_.current_frame, 30);  // the row loader decides the rest
    EXPECT_TRUE(state_.playing);
    SetCurrentRowIndex(2);
    Apply(ToolbarAction::kSkipForward);
    EXPECT_EQ(loaded_.back(), 0) << "past the last row the skip wraps";
    loaded_.clear();

    SetCurrentRowIndex(-1);  // no current row: move inside the media
    Apply(ToolbarAction::kSkipForward);
    EXPECT_TRUE(loaded_.empty());
    // Without segments or an out point the skip forward ends on the last frame, 100 - 1 = 99.
    EXPECT_EQ(state_.current_frame, kCount - 1);
}

TEST_F(PlaybackToolbarActionsTest, StepsStayInsideInAndOut) {
    state_.in_point = 10;
    state_.out_point = 20;
    state_.current_frame = 10;
    state_.playing = true;
    // The playhead is already on the in point, so the step has nowhere to go, but it still stops
    // playback.
    Apply(ToolbarAction::kStepBack);
    EXPECT_EQ(state_.current_frame, 10);
    EXPECT_FALSE(state_.playing);
    state_.current_frame = 20;
    Apply(ToolbarAction::kStepForward);
    EXPECT_EQ(state_.current_frame, 20);
    // With out unset the limit becomes the last frame, 99, and a step from there must not reach
    // 100.
    state_.out_point = -1;
    state_.current_frame = kCount - 1;
    Apply(ToolbarAction::kStepForward);
    EXPECT_EQ(state_.current_frame, kCount - 1);
}

// With no frames, the last frame computed as count - 1 would be -1. Both a step and a skip have to
// end on 0 instead.
TEST_F(PlaybackToolbarActionsTest, EmptyClipNeverSendsThePlayheadNegative) {
    PlaybackToolbarOutput out;
    out.action = ToolbarAction::kStepForward;
    Apply(out, 0);
    EXPECT_EQ(state_.current_frame, 0);
    out.action = ToolbarAction::kSkipForward;
    Apply(out, 0);
    EXPECT_EQ(state_.current_frame, 0);
}

// Forward play from the out point, 60, jumps to the in point, 5. Reverse play from 5 then jumps to
// 60, so each direction starts with the whole range ahead of it.
TEST_F(PlaybackToolbarActionsTest, PlayFromTheFarEndRestartsFromTheOther) {
    state_.in_point = 5;
    state_.out_point = 60;
    state_.current_frame = 60;
    state_.playlist_transitioning = true;
    state_.awaiting_first_picture = true;
    Apply(ToolbarAction::kPlay);
    EXPECT_EQ(state_.current_frame, 5);
    EXPECT_TRUE(state_.playing);
    EXPECT_FALSE(state_.reverse);
    EXPECT_FALSE(state_.playlist_transitioning);
    EXPECT_FALSE(state_.awaiting_first_picture) << "playing shows the viewport again";

    // Playback is stopped by hand first, because reverse play pressed during forward play only
    // stops, as the next test shows.
    state_.playing = false;
    Apply(ToolbarAction::kPlayReverse);
    EXPECT_EQ(state_.current_frame, 60);
    EXPECT_TRUE(state_.playing);
    EXPECT_TRUE(state_.reverse);
}

// The first press stops and turns the direction without moving the playhead; only the second press
// starts playing backwards.
TEST_F(PlaybackToolbarActionsTest, PlayReverseWhilePlayingForwardStopsThenPlaysBack) {
    state_.current_frame = 30;
    state_.playing = true;
    Apply(ToolbarAction::kPlayReverse);
    EXPECT_FALSE(state_.playing);
    EXPECT_TRUE(state_.reverse);
    EXPECT_EQ(state_.current_frame, 30);
    Apply(ToolbarAction::kPlayReverse);
    EXPECT_TRUE(state_.playing);
    EXPECT_TRUE(state_.reverse);
}

TEST_F(PlaybackToolbarActionsTest, MuteKeepsSomethingAudible) {
    struct Case {
        const char* name;
        PlaybackToolbarSound before;
        bool sound_on, a_audible;
    };
    // The values of `before` are sound_on, track_a_audible, track_b_audible, compare_on and
    // volume. What counts is whether something is heard, not the sound switch alone. In the second
    // case sound and B are on, but without compare B is not heard, so the toggle turns A on rather
    // than the sound off. In the fourth, B will be heard as soon as the sound is on, so A stays
    // off.
    const Case cases[] = {
        {"audible A goes quiet", {true, true, false, false, 1.0f}, false, true},
        {"sound on but A silent, no compare: A turned on", {true, false, true, false, 1.0f}, true, true},
        {"B heard through compare: sound off", {true, false, true, true, 1.0f}, false, false},
        {"sound off with B heard: only sound on", {false, false, true, true, 1.0f}, true, false},
        {"all silent: sound and A on", {false, false, false, false, 1.0f}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreMuteState(c.before);
        // The loop state carries its own compare flag, so it is set to agree with the stored sound
        // before the toggle.
        state_.ab_compare_on = c.before.compare_on;
        Apply(ToolbarAction::kToggleMute);
        const PlaybackToolbarSound after = MuteStateSnapshot(state_.ab_compare_on);
        EXPECT_EQ(after.sound_on, c.sound_on);
        EXPECT_EQ(after.track_a_audible, c.a_audible);
        // The toggle may switch the sound and track A, but B's own switch keeps its value in every
        // case here.
        EXPECT_EQ(after.track_b_audible, c.before.track_b_audible);
    }
}

// The live switches, as the key, the toolbar and "toggle-mute" toggle them:
// track B counts only while comparing.
TEST(ToggleMuteState, TrackBIsHeardOnlyWhileComparing) {
    for (const bool compare : {false, true}) {
        SCOPED_TRACE(compare ? "comparing" : "not comparing");
        StoreMuteState({true, false, true, false, 1.0f});
        // The return value tells whether the sound ended up off. While comparing, B was heard, so
        // the sound goes off and the answer is true; otherwise nothing was heard, A is switched on
        // and the answer is false.
        EXPECT_EQ(ToggleMuteState(compare), compare);
        const PlaybackToolbarSound after = MuteStateSnapshot(compare);
        EXPECT_EQ(after.sound_on, !compare);
        EXPECT_EQ(after.track_a_audible, !compare);  // switched on so that something is heard
        EXPECT_TRUE(after.track_b_audible);
    }
    // This test runs without the fixture, so no TearDown restores the sound; it leaves the sound
    // on, A audible and the volume full.
    StoreMuteState({true, true, false, false, 1.0f});
}

// The toolbar's volume slider writes through StoreMuteState: the volume the
// sound plays at is the one stored, and a later read gives it back.
TEST(ToggleMuteState, TheVolumeIsStoredAndReadBack) {
    StoreMuteState({true, true, false, false, 0.3f});
    EXPECT_FLOAT_EQ(MuteStateSnapshot(false).volume, 0.3f);
    StoreMuteState({true, true, false, false, 4.0f});
    EXPECT_FLOAT_EQ(MuteStateSnapshot(false).volume, 1.0f) << "kept inside 0..1";
    StoreMuteState({true, true, false, false, 1.0f});
}

// The laser popover's choice is the laser the viewer draws: the preferences
// take it and the next model shows it.
TEST_F(PlaybackToolbarActionsTest, LaserSettingsGoToThePreferences) {
    // The fixture does not keep the preferences, so this test saves them here and puts them back
    // on its last line.
    const PreferenceValues saved = Preferences();
    PlaybackToolbarOutput out;
    out.action = ToolbarAction::kSetLaser;
    // The values are colour, size and hum; the preferences keep the hum as laser_sound.
    out.laser = {{0.0f, 1.0f, 0.0f, 1.0f}, 9.0f, true};
    Apply(out);
    EXPECT_EQ(Preferences().laser_color, out.laser.colour);
    EXPECT_EQ(Preferences().laser_size, 9.0f);
    EXPECT_TRUE(Preferences().laser_sound.Load());
    const PlaybackToolbarModel model = Model();
    EXPECT_EQ(model.laser.colour, out.laser.colour);
    EXPECT_EQ(model.laser.size, 9.0f);
    EXPECT_TRUE(model.laser.hum);
    Preferences() = saved;
}

TEST_F(PlaybackToolbarActionsTest, LoopModeAdvancesAndIsSet) {
    // Ping-pong is the last mode, so advancing wraps round to off, and the next advance gives
    // single video.
    SetLoopMode(PlaybackLoopSettings(), kLoopPingPong);
    Apply(ToolbarAction::kAdvanceLoop);
    EXPECT_EQ(PlaybackLoopSettings(), (LoopSettings{kLoopOff, false, false})) << "the switch follows the mode";
    Apply(ToolbarAction::kAdvanceLoop);
    EXPECT_EQ(PlaybackLoopSettings(), (LoopSettings{kLoopSingleVideo, true, false}));
    Apply(ToolbarAction::kSetLoop, 2);
    EXPECT_EQ(PlaybackLoopSettings().loop_mode, kLoopPlaylist);
    Apply(ToolbarAction::kSetLoop, 9);  // out of range: ignored
    EXPECT_EQ(PlaybackLoopSettings().loop_mode, kLoopPlaylist);
}

TEST_F(PlaybackToolbarActionsTest, ToolButtonsChooseTheToolAndTheShapeMenuItsKind) {
    // The shape kind is kept outside the loop state and the fixture, so it is saved here and
    // restored at the end.
    const int32_t kind = PaintTools().shape_kind;
    state_.paint_tool = -1;
    Apply(ToolbarAction::kSetTool, 1);
    EXPECT_EQ(state_.paint_tool, 1);
    Apply(ToolbarAction::kSetTool, 4);  // the laser has its own button
    EXPECT_EQ(state_.paint_tool, 1);
    // Picking a shape does two things: it stores the kind and takes up tool 3, whichever tool was
    // held before.
    Apply(ToolbarAction::kSetShape, 1);
    EXPECT_EQ(state_.paint_tool, 3);
    EXPECT_EQ(PaintTools().shape_kind, 1);
    Apply(ToolbarAction::kSetShape, 0);
    EXPECT_EQ(PaintTools().shape_kind, 0);
    PaintTools().shape_kind = kind;
}

TEST_F(PlaybackToolbarActionsTest, ViewActionsChangeZoomPanFlipsAndRotation) {
    state_.view = {false, 3.0f, 12.0f, -4.0f};
    Apply(ToolbarAction::kZoomFit);
    EXPECT_TRUE(state_.view.fit);
    EXPECT_EQ(state_.view.pan_x, 0.0f);
    // The pan is set again before each action because the one before cleared it; zooming to fit,
    // one to one and resetting the pan must each clear it on their own.
    state_.view.pan_y = 7.0f;
    state_.view.zoom = 2.0f;
    Apply(ToolbarAction::kZoomOneToOne);
    EXPECT_FALSE(state_.view.fit);
    EXPECT_EQ(state_.view.zoom, 1.0f);
    EXPECT_EQ(state_.view.pan_y, 0.0f);
    state_.view.pan_x = 9.0f;
    Apply(ToolbarAction::kResetPan);
    EXPECT_EQ(state_.view.pan_x, 0.0f);

    Apply(ToolbarAction::kToggleFlipHorizontal);
    Apply(ToolbarAction::kToggleFlipVertical);
    Apply(ToolbarAction::kToggleFlipVertical);
    EXPECT_TRUE(MainViewerDrawState().flip_horizontal);
    EXPECT_FALSE(MainViewerDrawState().flip_vertical);
    // Rotation counts quarter turns and wraps at four: 3 + 1 gives 0.
    Apply(ToolbarAction::kSetRotation, 3);
    Apply(ToolbarAction::kRotateQuarter);
    EXPECT_EQ(MainViewerDrawState().rotation, 0);
}

TEST_F(PlaybackToolbarActionsTest, ToolsFullScreenAndWatermark) {
    Apply(ToolbarAction::kToggleLaser);
    EXPECT_EQ(state_.paint_tool, 4);
    Apply(ToolbarAction::kToggleLaser);
    EXPECT_EQ(state_.paint_tool, -1);
    state_.paint_tool = 2;
    // Selecting puts the held tool down, leaving -1, and the keep_selection ask tells the caller
    // not to drop what is selected.
    EXPECT_TRUE(Apply(ToolbarAction::kSelect).keep_selection);
    EXPECT_EQ(state_.paint_tool, -1);

    Apply(ToolbarAction::kToggleFullScreen);
    // The action only leaves a request, 1 to enter and 0 to leave. The actual state comes in
    // through the surroundings, so the test sets full_screen_ itself before the second press.
    EXPECT_EQ(state_.fullscreen_request, 1);
    full_screen_ = true;
    Apply(ToolbarAction::kToggleFullScreen);
    EXPECT_EQ(state_.fullscreen_request, 0);

    const ToolbarAsks watermark = Apply(ToolbarAction::kToggleWatermark);
    EXPECT_TRUE(watermark.toggle_watermark);
    EXPECT_FALSE(watermark.open_watermark_settings || watermark.toggle_paint_bar || watermark.keep_selection);
    EXPECT_TRUE(Apply(ToolbarAction::kOpenWatermarkSettings).open_watermark_settings);
    EXPECT_TRUE(Apply(ToolbarAction::kTogglePaintBar).toggle_paint_bar);

    PlaybackToolbarOutput out;
    EXPECT_FALSE(Apply(out).place_watermark_button) << "a button not drawn is not placed";
    // The rectangle's last value says the button was drawn. The ask follows from that flag alone,
    // as `out` still has its default action.
    out.watermark_button = {1.0f, 2.0f, 3.0f, 4.0f, true};
    EXPECT_TRUE(Apply(out).place_watermark_button);
}

TEST_F(PlaybackToolbarActionsTest, ModelReflectsTheLoopStateAndItsSurroundings) {
    state_.playing = true;
    state_.reverse = true;
    // The model passes the mode on as a number, and ping-pong is 3.
    SetLoopMode(PlaybackLoopSettings(), kLoopPingPong);
    state_.paint_tool = 4;
    state_.view.fit = false;
    state_.view.zoom = 2.0f;
    MainViewerDrawState().flip_vertical = true;
    MainViewerDrawState().rotation = 2;
    StoreMuteState({true, true, false, false, 0.25f});
    full_screen_ = true;
    const PlaybackToolbarModel model = Model();
    EXPECT_TRUE(model.playing && model.reverse);
    EXPECT_EQ(model.loop_mode, 3);
    EXPECT_EQ(model.tool, 4);
    EXPECT_FALSE(model.zoom_fit);
    EXPECT_EQ(model.zoom, 2.0f);
    EXPECT_TRUE(model.flip_vertical);
    EXPECT_EQ(model.rotation, 2);
    EXPECT_EQ(model.sound.volume, 0.25f);
    EXPECT_TRUE(model.full_screen);
    EXPECT_EQ(model.frame_count, kCount);
    EXPECT_EQ(model.shortcut(43), ShortcutLabelForCommand(43));
    EXPECT_EQ(model.full_screen_label_with_escape, ShortcutLabelSkippingEscape(false));
    EXPECT_TRUE(model.paint_bar_linked) << "the viewer always has a paint bar";
    EXPECT_FALSE(model.paint_bar_shown);
    // Searching backwards from position 0 can only match at the start, so this checks how the
    // tooltip begins and leaves the rest open.
    EXPECT_EQ(model.paint_bar_tooltip.rfind("Paint Bar", 0), 0u);

    paint_bar_shown_ = true;
    EXPECT_TRUE(Model().paint_bar_shown);
}

}  // namespace

TEST_F(PlaybackToolbarActionsTest, PixelAspectChoiceReachesTheViewer) {
    PlaybackToolbarOutput out;
    out.action = ToolbarAction::kSetPixelAspect;
    // Mode 5 takes its aspect from out.pixel_aspect.
    out.value = 5;
    out.pixel_aspect = 1.85f;
    Apply(out, 100);
    EXPECT_EQ(PixelAspectMode(), 5);
    EXPECT_FLOAT_EQ(EffectivePixelAspect(1920.0f, 1080.0f), 1.85f);
    // Mode 2 has a fixed aspect of its own: out.pixel_aspect still holds 1.85, yet the model shows
    // 1.33.
    out.value = 2;
    Apply(out, 100);
    EXPECT_FLOAT_EQ(Model(100).pixel_aspect, 1.33f);
    EXPECT_EQ(Model(100).pixel_aspect_mode, 2);
    out.value = 9;  // no such mode
    Apply(out, 100);
    EXPECT_EQ(PixelAspectMode(), 2);
    // The mode and the custom aspect belong to the process and TearDown does not touch them, so
    // they are put back by hand.
    SetPixelAspectMode(0);
    SetCustomPixelAspect(1.0f);
}

TEST_F(PlaybackToolbarActionsTest, TheAbButtonTogglesCompareAndAsksForBOnlyWhenBIsEmpty) {
    state_.ab_compare_on = false;
    EXPECT_TRUE(Apply(ToolbarAction::kToggleCompare).choose_track_b) << "track B holds nothing in this test";
    // Compare goes on at once, even with track B empty; choosing a clip for B is a separate ask
    // left to the caller.
    EXPECT_TRUE(state_.ab_compare_on);
    EXPECT_TRUE(Model().compare_on);
    EXPECT_FALSE(Apply(ToolbarAction::kToggleCompare).choose_track_b) << "turning off asks nothing";
    EXPECT_FALSE(state_.ab_compare_on);
}
