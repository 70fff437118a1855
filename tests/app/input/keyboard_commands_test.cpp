// The main loop's keyboard commands on the loop state, with the keyboard
// given by the test and the process's playlist holding the rows.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/input/keyboard_commands.h"
#include "app/timeline/playback_toolbar_actions.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "ui/keymap.h"
#include "viewer/viewer_draw_state.h"

namespace {

constexpr int32_t kLeftArrow = 513, kRightArrow = 514, kEscape = 526, kComma = 597, kPeriod = 599;
// Frames run from 0 to 24, so one step right from 24 lands on 0.
constexpr int32_t kCount = 25;

// The keyboard for one tick. Commands and raw keys are separate sets, so a case can fire a command
// with no key down. The cases fill the fields by position, so their order must stay: commands,
// keys, ctrl, shift, alt, text field, modal.
struct Press {
    std::set<int32_t> commands;
    std::set<int32_t> keys;
    bool ctrl = false, shift = false, alt = false;
    bool text_field = false, modal = false;
};

// The lambdas hold copies of the sets, so the reading stays valid after a temporary Press is gone.
// Their second argument is ignored: a key in the set answers yes however it is asked for.
KeyboardReading ReadingOf(const Press& press) {
    KeyboardReading reading;
    reading.command = [commands = press.commands](int32_t id, bool) { return commands.count(id) > 0; };
    reading.key = [keys = press.keys](int32_t key, bool) { return keys.count(key) > 0; };
    reading.ctrl = press.ctrl;
    reading.shift = press.shift;
    reading.alt = press.alt;
    reading.text_field = press.text_field;
    reading.modal_input = press.modal;
    return reading;
}

// Each case drives the loop state one tick at a time. What the commands ask of the rest of the
// program is only recorded here, never carried out, so a test can count the requests.
class KeyboardCommands : public ::testing::Test {
protected:
    // The draw state, view switches, keymap, playlist, current row and sound belong to the
    // process, not to the fixture. They are saved or cleared here, so no case sees what another
    // left behind.
    void SetUp() override {
        PlaybackLoopSettings() = {};  // one record per process: each case starts from the defaults
        saved_draw_ = MainViewerDrawState();
        saved_switches_ = MainViewerViewSwitches();
        saved_keymap_ = PrimaryKeymap();
        PrimaryKeymap() = DefaultPrimaryBindings();
        MainViewerDrawState() = ViewerDrawState{};
        MainViewerViewSwitches() = ViewerViewSwitches{};
        Playlist().clear();
        Playlist().Append("/clips/a.mov");
        SetCurrentRowIndex(0);
        saved_sound_ = MuteStateSnapshot(false);
        StoreMuteState(PlaybackToolbarSound{});
    }
    // The playlist is emptied rather than restored, so the current row goes back to -1, as no row
    // 0 is left to point at.
    void TearDown() override {
        StoreMuteState(saved_sound_);
        MainViewerDrawState() = saved_draw_;
        MainViewerViewSwitches() = saved_switches_;
        PrimaryKeymap() = saved_keymap_;
        Playlist().clear();
        SetCurrentRowIndex(-1);
    }

    // kept_ lives across calls, so tools, drag modes and the loop mode can be followed over
    // several ticks of one test.
    void Commands(const Press& press) { Keep(RunKeyboardCommands(state_, kept_, ReadingOf(press), kCount)); }
    void Steps(const Press& press) {
        Keep(RunFrameStepKeys(state_, ReadingOf(press), kCount, kCount, picture_rows_of_still_, segments_));
    }
    // Requests add up over the whole test. A negative load_row means no row was asked for, while
    // row 0 is a real request.
    void Keep(const KeyboardAsks& asks) {
        b_pickers_ += asks.pick_track_b_file ? 1 : 0;
        version_steps_.insert(version_steps_.end(), asks.version_b_steps.begin(), asks.version_b_steps.end());
        if (asks.load_row >= 0) picture_rows_.push_back(asks.load_row);
    }

    MainLoopState state_;
    KeyboardCommandState kept_;
    std::vector<ToolbarSegment> segments_;
    // Left at its default, it makes the arrows step frames; a test fills it to make them change
    // rows instead.
    PictureStepRows picture_rows_of_still_;
    PlaybackToolbarSound saved_sound_;
    int b_pickers_ = 0;
    std::vector<int32_t> version_steps_;
    std::vector<int32_t> picture_rows_;  // rows the skips and the still picture's steps asked for
    ViewerDrawState saved_draw_;
    ViewerViewSwitches saved_switches_;
    Keymap saved_keymap_;
};

// With no out point (-1) the end is frame 24. An out point of 90 lies past the clip, so the end is
// again 24 and play restarts from the in point. While playing, the same command only stops, even
// on the out point.
TEST_F(KeyboardCommands, PlayPauseRestartsFromTheInPointOnlyWhenStoppedAtTheEnd) {
    struct Case {
        const char* name;
        bool playing;
        int32_t frame, in, out;
        bool playing_after;
        int32_t frame_after;
    };
    for (const Case& c : {
             Case{"stopped on the last frame", false, 24, 5, -1, true, 5},
             Case{"stopped on the out point", false, 15, 5, 15, true, 5},
             Case{"stopped past an out point beyond the clip", false, 24, 0, 90, true, 0},
             Case{"stopped before the out point", false, 10, 5, 15, true, 10},
             Case{"playing", true, 15, 5, 15, false, 15},
         }) {
        SCOPED_TRACE(c.name);
        state_ = MainLoopState{};
        state_.playing = c.playing;
        state_.current_frame = c.frame;
        state_.in_point = c.in;
        state_.out_point = c.out;
        // Both flags start set, so each case shows that the command clears them, whether it starts
        // or stops playback.
        state_.playlist_transitioning = true;
        state_.awaiting_first_picture = true;
        // The inner braces are the command set, so this is a tick with command 0 and no raw key.
        Commands({{0}});
        EXPECT_EQ(state_.playing, c.playing_after);
        EXPECT_EQ(state_.current_frame, c.frame_after);
        EXPECT_FALSE(state_.playlist_transitioning);
        EXPECT_FALSE(state_.awaiting_first_picture);
    }
}

// Shift makes the step ten frames, wrapped by the clip's 25: 20 + 10 = 30 gives 5, and 3 - 10 = -7
// gives 18. Ctrl with Shift goes straight to an end instead.
TEST_F(KeyboardCommands, StepKeysMoveByTheirModifiersAndWrapInTheClip) {
    struct Case {
        const char* name;
        Press press;
        int32_t from, to;
    };
    for (const Case& c : {
             Case{"right", {{}, {kRightArrow}}, 20, 21},
             Case{"period", {{}, {kPeriod}}, 20, 21},
             Case{"right wraps to the first frame", {{}, {kRightArrow}}, 24, 0},
             Case{"shift right wraps", {{}, {kRightArrow}, false, true}, 20, 5},
             Case{"left wraps to the last frame", {{}, {kLeftArrow}}, 0, 24},
             Case{"comma", {{}, {kComma}}, 7, 6},
             Case{"shift left wraps", {{}, {kLeftArrow}, false, true}, 3, 18},
             Case{"ctrl shift right: the last frame", {{}, {kRightArrow}, true, true}, 3, 24},
             Case{"ctrl shift left: the first frame", {{}, {kLeftArrow}, true, true}, 20, 0},
             Case{"next frame on another key", {{1}, {}}, 20, 21},
             Case{"previous frame on another key", {{2}, {}}, 0, 24},
         }) {
        SCOPED_TRACE(c.name);
        state_.current_frame = c.from;
        // Playback is on before each step, so the check below proves that stepping stops it.
        state_.playing = true;
        Steps(c.press);
        EXPECT_EQ(state_.current_frame, c.to);
        EXPECT_FALSE(state_.playing);
    }
}

// Ten steps of ten are 100 frames, four whole turns of 25. A step that halted at frame 24 instead
// of wrapping would not come back to 20.
TEST_F(KeyboardCommands, TenShiftRightPressesOnTwentyFiveFramesComeBackToTheStart) {
    state_.current_frame = 20;
    for (int i = 0; i < 10; ++i) Steps({{}, {kRightArrow}, false, true});
    EXPECT_EQ(state_.current_frame, 20);
}

// A refused key must leave playback running as well as the frame alone. The text field case gives
// both the command and the arrow, so neither way in may step.
TEST_F(KeyboardCommands, KeysThatStepNothing) {
    struct Case {
        const char* name;
        Press press;
    };
    for (const Case& c : {
             Case{"alt right belongs to the drawings", {{}, {kRightArrow}, false, false, true}},
             Case{"ctrl alt shift right", {{}, {kRightArrow}, true, true, true}},
             Case{"a text field has the keyboard", {{1}, {kRightArrow}, false, false, false, true}},
         }) {
        SCOPED_TRACE(c.name);
        state_.current_frame = 10;
        state_.playing = true;
        Steps(c.press);
        EXPECT_EQ(state_.current_frame, 10);
        EXPECT_TRUE(state_.playing);
    }
}

// A jump goes to the nearest mark strictly beyond the current frame, so standing on 5 leads to 15.
// Unlike a plain step it does not wrap.
TEST_F(KeyboardCommands, CtrlArrowsJumpBetweenTheInAndOutPoints) {
    state_.in_point = 5;
    state_.out_point = 15;
    const Press next{{}, {kRightArrow}, true};
    const Press previous{{}, {kLeftArrow}, true};
    state_.current_frame = 0;
    Steps(next);
    EXPECT_EQ(state_.current_frame, 5);
    Steps(next);
    EXPECT_EQ(state_.current_frame, 15);
    Steps(next);
    EXPECT_EQ(state_.current_frame, 15) << "no mark after the last";
    state_.current_frame = 20;
    // Turned on only now, to show that a jump stops playback too.
    state_.playing = true;
    Steps(previous);
    EXPECT_EQ(state_.current_frame, 15);
    EXPECT_FALSE(state_.playing);
}

TEST_F(KeyboardCommands, CtrlArrowsAlsoStopOnDrawnFrames) {
    state_.in_point = 5;
    state_.out_point = 15;
    // The current row's drawings; one past the clip's last frame is no stop.
    for (const int32_t frame : {9, 20, kCount}) Playlist().at(0).annotations[frame].strokes = {Stroke{}};
    const Press next{{}, {kRightArrow}, true};
    const Press previous{{}, {kLeftArrow}, true};
    std::vector<int32_t> visited;
    state_.current_frame = 0;
    for (int i = 0; i < 4; ++i) {
        Steps(next);
        visited.push_back(state_.current_frame);
    }
    // Marks and drawings are visited in frame order as one list: the drawing on 9 comes between
    // the in point 5 and the out point 15.
    EXPECT_EQ(visited, (std::vector<int32_t>{5, 9, 15, 20}));
    Steps(previous);
    EXPECT_EQ(state_.current_frame, 15);
}

// The first number is the row before, the second the row after, so right asks for 3 and left for
// 5. Shift does not lengthen the move: it is still one row, and the frame stays 0.
TEST_F(KeyboardCommands, AStillPictureStepsToTheNeighbouringRow) {
    picture_rows_of_still_ = {5, 3};
    state_.current_frame = 0;
    Steps({{}, {kRightArrow}});
    Steps({{}, {kLeftArrow}, false, true});
    EXPECT_EQ(picture_rows_, (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(state_.current_frame, 0);
    // Where the move does not apply (comparing, a clip of many frames) the step is an ordinary one.
    picture_rows_of_still_ = PictureStepRows{};
    Steps({{}, {kRightArrow}});
    EXPECT_EQ(state_.current_frame, 1);
    EXPECT_EQ(picture_rows_.size(), 2u);
}

TEST_F(KeyboardCommands, SkipsLoadTheNeighbourRowsAndShuttleStartsAndStops) {
    for (const char* path : {"/clips/b.mov", "/clips/c.mov"}) Playlist().Append(path);
    // Three rows, with row 0 current. Command 39 goes back and wraps to the last row, 2; command
    // 41 goes on to row 1. Both count from row 0, because asking for a row does not change the
    // current one.
    Steps({{39}});
    Steps({{41}});
    EXPECT_EQ(picture_rows_, (std::vector<int32_t>{2, 1}));
    // Set beforehand to show that command 80 plays forward even after reverse play.
    state_.reverse = true;
    Steps({{80}});
    EXPECT_TRUE(state_.playing);
    EXPECT_FALSE(state_.reverse);
    Steps({{81}});
    EXPECT_FALSE(state_.playing);
}

// The four commands would start playback, set the out point, mute and flip the picture. They come
// in one tick, and each check below watches one of them.
TEST_F(KeyboardCommands, TextFieldsAndDialogsKeepTheCommands) {
    for (const Press& press : {Press{{0, 4, 43, 67}, {}, false, false, false, true},
                               Press{{0, 4, 43, 67}, {}, false, false, false, false, true}}) {
        Commands(press);
        EXPECT_FALSE(state_.playing);
        EXPECT_EQ(state_.out_point, -1);
        EXPECT_TRUE(MuteStateSnapshot(state_.ab_compare_on).sound_on);
        EXPECT_FALSE(MainViewerDrawState().flip_horizontal);
    }
}

// Modes are numbered from 1, so 3 sets the third flag. 5 and 0 name no mode and must leave the
// chosen one on, not clear it; a second 3 turns it off.
TEST(ToggleDragGradeMode, OneModeAtATimeAndUnknownModesChangeNothing) {
    GradeDragModes modes;
    ToggleDragGradeMode(3, modes);
    EXPECT_EQ(modes, (GradeDragModes{false, false, true, false}));
    ToggleDragGradeMode(5, modes);
    ToggleDragGradeMode(0, modes);
    EXPECT_EQ(modes, (GradeDragModes{false, false, true, false}));
    ToggleDragGradeMode(3, modes);
    EXPECT_EQ(modes, GradeDragModes{});
}

TEST_F(KeyboardCommands, ToolsToggleAndEscapePutsThemDownWithTheDragModes) {
    Commands({{33}});
    EXPECT_EQ(state_.paint_tool, 0);
    Commands({{33}});
    EXPECT_EQ(state_.paint_tool, -1) << "a second press puts the brush down";
    Commands({{37}});
    EXPECT_EQ(state_.paint_tool, 4);
    Commands({{28}});
    EXPECT_TRUE(kept_.drag_modes.exposure);
    Commands({{29}});
    EXPECT_FALSE(kept_.drag_modes.exposure) << "one drag mode at a time";
    EXPECT_TRUE(kept_.drag_modes.gamma);

    // A paint tool (4) and the gamma drag mode are both active here, and a single Escape has to
    // put down both.
    const Press escape{{}, {kEscape}};
    const Press escape_in_dialog{{}, {kEscape}, false, false, false, false, true};
    EXPECT_FALSE(RunEscapeKey(state_, kept_, ReadingOf(escape_in_dialog))) << "the dialog's Escape";
    EXPECT_EQ(state_.paint_tool, 4);
    EXPECT_TRUE(RunEscapeKey(state_, kept_, ReadingOf(escape)));
    // The mark tells later steps of the tick that this Escape is spent; RunFullScreenCommand makes
    // no request when given a taken Escape.
    EXPECT_TRUE(kept_.escape_taken);
    EXPECT_EQ(state_.paint_tool, -1);
    EXPECT_FALSE(kept_.drag_modes.gamma);
    EXPECT_FALSE(RunEscapeKey(state_, kept_, ReadingOf(escape))) << "nothing left: Escape is not taken";
    EXPECT_FALSE(kept_.escape_taken) << "the mark lasts one tick";
}

TEST_F(KeyboardCommands, LoopToggleFlipsTheSwitchAloneAndPingPongReturnsToTheModeBefore) {
    // A reference to the live settings, so each check sees what the last command did.
    const LoopSettings& loop = PlaybackLoopSettings();
    SetLoopMode(PlaybackLoopSettings(), kLoopPlaylist);
    Commands({{96}});
    EXPECT_EQ(loop, (LoopSettings{kLoopPingPong, true, false}));
    Commands({{96}});
    EXPECT_EQ(loop, (LoopSettings{kLoopPlaylist, true, false}));
    Commands({{42}});
    EXPECT_EQ(loop, (LoopSettings{kLoopPlaylist, false, false})) << "the mode stays as chosen";
    Commands({{42}});
    EXPECT_EQ(loop, (LoopSettings{kLoopPlaylist, true, false}));
    // Choosing no loop also turns the switch off, which is why the next toggle turns it on.
    SetLoopMode(PlaybackLoopSettings(), kLoopOff);
    Commands({{42}});
    EXPECT_EQ(loop, (LoopSettings{kLoopOff, true, false})) << "looping on with the mode off wraps at the range end";
    Commands({{96}});
    Commands({{96}});
    EXPECT_EQ(loop.loop_mode, kLoopOff) << "ping-pong started from no loop goes back to none";
}

TEST_F(KeyboardCommands, PlayReverseMuteViewFlipsAndInOutPoints) {
    Commands({{40}});
    EXPECT_TRUE(state_.playing && state_.reverse);
    // A second press stops playback rather than turning it forward.
    Commands({{40}});
    EXPECT_FALSE(state_.playing);

    Commands({{43}});
    EXPECT_FALSE(MuteStateSnapshot(state_.ab_compare_on).sound_on);

    // The fields are fit, zoom, pan x and pan y. Command 10 clears the pan without going back to
    // fit; command 66 is the one that fits.
    state_.view = ViewState{false, 2.0f, 30.0f, -4.0f};
    Commands({{10}});
    EXPECT_EQ(state_.view.pan_x, 0.0f);
    EXPECT_FALSE(state_.view.fit);
    Commands({{66}});
    EXPECT_TRUE(state_.view.fit);
    // Two commands in the same tick both take effect.
    Commands({{67, 68}});
    EXPECT_TRUE(MainViewerDrawState().flip_horizontal);
    EXPECT_TRUE(MainViewerDrawState().flip_vertical);

    state_.current_frame = 7;
    Commands({{3}});
    state_.current_frame = 12;
    Commands({{4}});
    EXPECT_EQ(state_.in_point, 7);
    EXPECT_EQ(state_.out_point, 12);
    // Command 64 marks the whole clip with real frames, 0 and 24, rather than clearing the points
    // to -1.
    Commands({{64}});
    EXPECT_EQ(state_.in_point, 0);
    EXPECT_EQ(state_.out_point, kCount - 1);
}

// Zoom 1:1, 1:2 and 1:4 leave fit and keep the pan; the later of two in one tick wins.
TEST_F(KeyboardCommands, ZoomStepsLeaveFitAndKeepThePan) {
    for (const auto& [commands, zoom] : {std::pair{std::set<int32_t>{77}, 1.0f},
                                         {std::set<int32_t>{78}, 0.5f},
                                         {std::set<int32_t>{79}, 0.25f},
                                         {std::set<int32_t>{77, 79}, 0.25f}}) {
        // Each case starts in fit at zoom 3, a value no command sets, so a command that did
        // nothing would fail the checks.
        state_.view = ViewState{true, 3.0f, 30.0f, -4.0f};
        Commands({commands});
        EXPECT_FALSE(state_.view.fit);
        EXPECT_EQ(state_.view.zoom, zoom) << commands.size();
        EXPECT_EQ(state_.view.pan_x, 30.0f);
        EXPECT_EQ(state_.view.pan_y, -4.0f);
    }
}

TEST_F(KeyboardCommands, ChannelsSpacesAndResetsFollowTheEditTarget) {
    ViewerDrawState& draw = MainViewerDrawState();
    Commands({{12}});
    EXPECT_EQ(draw.grade_a.mask, kMaskRed);
    EXPECT_EQ(draw.grade_b.mask, kMaskRed) << "the channel view is shared by both tracks";
    Commands({{65}});
    EXPECT_EQ(draw.grade_a.mask, kMaskLuminance);

    // The two exposures differ, so a reset that reached the wrong track would show.
    draw.grade_a.exposure = 1.5f;
    draw.grade_b.exposure = 2.5f;
    Commands({{57}});
    EXPECT_EQ(state_.edit_target, 1);
    // With track B as the edit target, these three together set its input and display spaces and
    // zero its exposure.
    Commands({{16, 24, 49}});
    EXPECT_EQ(draw.grade_b.input_space, kInputLinearAcescg);
    EXPECT_EQ(draw.grade_b.display_space, kDisplayRec709);
    EXPECT_EQ(draw.grade_b.exposure, 0.0f);
    EXPECT_EQ(draw.grade_a.input_space, kInputSrgb) << "track A is not the edit target";
    EXPECT_EQ(draw.grade_a.exposure, 1.5f);

    draw.view_lut_on = true;
    // Command 48 resets track A although B is still the edit target, and turns the view LUT off.
    Commands({{48}});
    EXPECT_EQ(draw.grade_a.exposure, 0.0f);
    EXPECT_EQ(draw.grade_a.mask, kMaskAll);
    EXPECT_FALSE(draw.view_lut_on);
    EXPECT_EQ(draw.grade_b.input_space, kInputLinearAcescg) << "a reset keeps what the picture is read as";
}

TEST_F(KeyboardCommands, AbCompareAsksForTrackBWhenItIsEmptyAndViewsNeedCompareOn) {
    Commands({{72}});
    EXPECT_EQ(state_.ab_view, 1) << "views wait for compare: the wipe it opens on stays";
    // Compare turns on even with track B empty, and the same tick asks for a file to fill it.
    Commands({{32}});
    EXPECT_TRUE(state_.ab_compare_on);
    EXPECT_EQ(b_pickers_, 1);
    Commands({{72}});
    EXPECT_EQ(state_.ab_view, 2);
    Commands({{74}});
    EXPECT_EQ(state_.ab_view, 0);
    Commands({{95}});
    EXPECT_EQ(state_.ab_view, 1);
    EXPECT_TRUE(MainViewerViewSwitches().wipe_difference);
    Commands({{71}});
    EXPECT_FALSE(MainViewerViewSwitches().wipe_difference);

    // This press turns compare off, so the next one turns it on again, now with media on track B.
    Commands({{32}});
    TrackClipFiles(1).Assign({"/shots/sh010_v002.1001.exr"});
    Commands({{32}});
    // The file list belongs to the process and TearDown does not clear it, so it is emptied here;
    // otherwise a later test would find track B filled.
    TrackClipFiles(1).Assign({});
    EXPECT_TRUE(state_.ab_compare_on);
    EXPECT_EQ(b_pickers_, 1) << "track B holds media: no picker";
}

// Command 75 asks for one version back (-1) and 76 for one forward (1), recorded in the order
// pressed. The press made with compare off is dropped, not kept for later.
TEST_F(KeyboardCommands, VersionStepsOfBNeedCompareOn) {
    Commands({{76}});
    EXPECT_TRUE(version_steps_.empty()) << "compare off";
    state_.ab_compare_on = true;
    Commands({{75}});
    Commands({{76}});
    EXPECT_EQ(version_steps_, (std::vector<int32_t>{-1, 1}));
}

}  // namespace
