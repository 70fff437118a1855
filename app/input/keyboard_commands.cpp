/*
 * Runs the keyboard commands of one tick: it asks the KeyboardReading which commands and keys
 * fired and changes the main loop state, the viewer's grades and switches, and the loop settings
 * directly. What it cannot do itself, such as opening a row, picking a file, stepping version B or
 * quitting, goes back to the caller in KeyboardAsks. RunKeyboardCommands handles the general
 * commands, RunFrameStepKeys the movement through frames and rows, and RunEscapeKey the dropping
 * of tools. KeyboardCommandState carries the drag modes, the remembered loop mode and the Escape
 * result from one tick to the next.
 */
#include "app/picture_colour/shown_picture_space.h"
#include "app/input/keyboard_commands.h"
#include "app/shared_state/view_zoom_preset.h"
#include "app/steps/steps_view.h"
#include "app/compare/ab_compare_toggle.h"
#include "app/compare/compare_commands.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "app/memory/memory_upkeep.h"
#include "review/annotations/mark_jumps.h"
#include "app/timeline/playback_toolbar_actions.h"
#include "app/shared_state/view_segments.h"
#include "foundation/key_binding.h"
#include "foundation/main_loop_wake.h"
#include "viewer/viewer_notice.h"
#include "model/grade_param_table.h"
#include "model/grading_params.h"
#include "playback/ab_compare/ab_compare_state.h"
#include "playback/transport/loop_modes.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "review/reports/row_decision.h"
#include "ui/command_triggers.h"
#include "ui/keyboard_layout.h"
#include "ui/keymap.h"
#include "viewer/viewer_channel_view.h"
#include "viewer/viewer_cube_lut.h"
#include "viewer/viewer_draw_state.h"
#include "viewer/view_mode.h"
#include "viewer/view_mode_switch.h"

namespace {

// Command ids of the command table.
namespace id {
constexpr int32_t PlayPause = 0, NextFrame = 1, PreviousFrame = 2, SetIn = 3, SetOut = 4, ResetPan = 10;
constexpr int32_t ExposureDrag = 28, GammaDrag = 29, AbCompare = 32, ToolSelect = 38, SkipBackward = 39;
constexpr int32_t PlayReverse = 40, SkipForward = 41, ToggleLoop = 42, ToggleMute = 43, ZoomFitMenu = 44;
constexpr int32_t FlipMenu = 45, ResetAllGrading = 48, ToggleEditTarget = 57, ToggleClipping = 58;
constexpr int32_t ToggleLut = 59, LoadLut = 60, ContrastDrag = 62, BrightnessDrag = 63, ClearInOut = 64, Luminance = 65;
constexpr int32_t FitImage = 66, FlipHorizontal = 67, FlipVertical = 68, AAlone = 71, BAlone = 72, Wipe = 73;
constexpr int32_t ZoomOneToOne = 77, ZoomHalf = 78, ZoomQuarter = 79;
constexpr int32_t FlipAb = 74, PreviousVersionB = 75, NextVersionB = 76, ShuttleForward = 80, ShuttleStop = 81,
                  Difference = 95, PingPong = 96;
}  // namespace id

constexpr int32_t kKeyLeftArrow = 513;
constexpr int32_t kKeyRightArrow = 514;
constexpr int32_t kLaserPointerTool = 4;

// A reading without a command callback counts as nothing fired. With repeat true, a key held down
// may fire again, which the stepping commands use and the toggles do not.
bool Fired(const KeyboardReading& keys, int32_t command, bool repeat = false) {
    return keys.command && keys.command(command, repeat);
}

bool KeyDown(const KeyboardReading& keys, int32_t key, bool repeat) { return keys.key && keys.key(key, repeat); }

// Returns a reference into the viewer's draw state, so writing to it changes the shown grade at
// once. An edit target of 1 means track B; every other value means track A.
GradingParams& EditTargetGrade(const MainLoopState& state) {
    ViewerDrawState& draw = MainViewerDrawState();
    return state.edit_target == 1 ? draw.grade_b : draw.grade_a;
}

void PlayOrPause(MainLoopState& state, int32_t frame_count) {
    // Starting at or past the out point would leave nothing to play, so the frame goes back to the
    // in point first: with points 10 and 50, play at frame 50 starts from 10. Pausing does not
    // move the frame.
    if (!state.playing && state.current_frame >= EffectiveOutPoint(state, frame_count))
        state.current_frame = EffectiveInPoint(state, frame_count);
    state.playing = !state.playing;
    state.playlist_transitioning = false;
    state.awaiting_first_picture = false;
}

void ChannelCommands(const KeyboardReading& keys) {
    // Channel: RGBA, Red, Green, Blue, Alpha (11 to 15) and Luminance (65).
    std::optional<int32_t> mask;
    // The fired channel is collected first and set once, so with several in one tick the last one
    // tested wins, and luminance, tested after the loop, wins over them all.
    for (int32_t channel = 0; channel <= 4; ++channel)
        if (Fired(keys, 11 + channel)) mask = channel;
    if (Fired(keys, id::Luminance)) mask = kMaskLuminance;
    if (mask) SetTrackChannelView(*mask, -1);
}

void ColourSpaceCommands(const MainLoopState& state, const KeyboardReading& keys) {
    // Input spaces 16 to 21 and display spaces 22 to 27, in the grade's own numbering.
    bool input_chosen = false;
    // The command number gives the space by its offset: command 18 sets input space 2 and command
    // 25 sets display space 3. Input and display are tested separately, so both can change in one
    // tick.
    for (int32_t space = 0; space <= 5; ++space) {
        if (Fired(keys, 16 + space)) {
            EditTargetGrade(state).input_space = space;
            input_chosen = true;
            MarkTrackAGradeEdited();
        }
        if (Fired(keys, 22 + space)) {
            EditTargetGrade(state).display_space = space;
            MarkTrackAGradeEdited();
        }
    }
    // Only an input space marks the track as set by the user; choosing a display space alone does
    // not.
    if (input_chosen) MarkTrackSpaceUserSet(state.edit_target == 1 ? 1 : 0);
}

// A neutral grade keeps what the picture is read as and shown in.
void Neutralise(GradingParams& grade) {
    GradingParams neutral;
    neutral.input_space = grade.input_space;
    neutral.display_space = grade.display_space;
    grade = neutral;
}

void GradeResetCommands(const MainLoopState& state, const KeyboardReading& keys) {
    ViewerDrawState& draw = MainViewerDrawState();
    if (Fired(keys, id::ResetAllGrading)) {
        Neutralise(draw.grade_a);
        Neutralise(draw.grade_b);
        draw.view_lut_on = false;
    }
    GradingParams& grade = EditTargetGrade(state);
    // This copy is of track A whichever track is being edited, so resetting a single value of
    // track B finds no difference below and leaves track A unmarked. A reset of a value already
    // neutral marks nothing either.
    const GradingParams before = draw.grade_a;
    const GradingParams neutral;
    if (Fired(keys, 49)) grade.exposure = neutral.exposure;
    if (Fired(keys, 50)) grade.gamma = neutral.gamma;
    if (Fired(keys, 51)) grade.rgb = neutral.rgb;
    if (Fired(keys, 52)) grade.brightness = neutral.brightness;
    if (Fired(keys, 53)) grade.contrast = neutral.contrast;
    if (Fired(keys, 54)) grade.hue = neutral.hue;
    if (Fired(keys, 55)) grade.saturation = neutral.saturation;
    // The five levels values go back together, as one command.
    if (Fired(keys, 56)) {
        grade.in_black = neutral.in_black;
        grade.in_white = neutral.in_white;
        grade.in_gamma = neutral.in_gamma;
        grade.out_black = neutral.out_black;
        grade.out_white = neutral.out_white;
    }
    if (GradeDiffers(before, draw.grade_a)) MarkTrackAGradeEdited();
}

}  // namespace

// Switches one of four drag modes, numbered from 1, and keeps them exclusive: turning one on
// clears the whole struct first. With exposure on, mode 3 clears it and turns contrast on; mode 3
// again turns contrast off and leaves none on.
void ToggleDragGradeMode(int32_t mode, GradeDragModes& modes) {
    static constexpr std::array<bool GradeDragModes::*, 4> flags{
        &GradeDragModes::exposure, &GradeDragModes::gamma, &GradeDragModes::contrast, &GradeDragModes::brightness};
    // The mode becomes an array index below, so a number outside 1 to 4 is ignored.
    if (mode < 1 || mode > 4) return;
    bool GradeDragModes::*flag = flags[static_cast<size_t>(mode - 1)];
    const bool on = !(modes.*flag);
    if (on) modes = {};
    modes.*flag = on;
}

namespace {

void GradeSwitchCommands(MainLoopState& state, KeyboardCommandState& kept, const KeyboardReading& keys) {
    // RunKeyboardCommands calls this after the colour space and reset commands, so one of those
    // fired in the same tick still acts on the track that was the target before the switch.
    if (Fired(keys, id::ToggleEditTarget)) state.edit_target = state.edit_target == 0 ? 1 : 0;
    if (Fired(keys, id::ToggleClipping))
        MainViewerViewSwitches().show_clipping = !MainViewerViewSwitches().show_clipping;
    if (Fired(keys, id::ToggleLut)) MainViewerDrawState().view_lut_on = !MainViewerDrawState().view_lut_on;
    if (Fired(keys, id::LoadLut)) {
        RequestCubeLutLoad();
        LoadCubeLutIfAsked();
    }
    // The order must match the flags in ToggleDragGradeMode, because the position plus one is the
    // mode passed on: contrast stands third here and is mode 3 there.
    const std::array<int32_t, 4> drag_commands{id::ExposureDrag, id::GammaDrag, id::ContrastDrag, id::BrightnessDrag};
    for (size_t i = 0; i < drag_commands.size(); ++i)
        if (Fired(keys, drag_commands[i])) ToggleDragGradeMode(static_cast<int32_t>(i) + 1, kept.drag_modes);
}

void AbCommands(MainLoopState& state, const KeyboardReading& keys, KeyboardAsks& asks) {
    if (Fired(keys, id::AbCompare) && ToggleAbCompareMode(state).wants_track_b_file) asks.pick_track_b_file = true;
    // The Steps view owns track B: its keys change the step.
    if (StepsViewActive()) {
        if (Fired(keys, id::NextVersionB, true)) StepsKeyNextStep(1);
        if (Fired(keys, id::PreviousVersionB, true)) StepsKeyNextStep(-1);
        // Returns even when comparing is on, so the A/B view commands below do nothing while the
        // Steps view is active.
        return;
    }
    if (!state.ab_compare_on) return;
    // The keys, the A/B menu and the automation share the one rule of a view command.
    constexpr std::pair<int32_t, AbViewCommand> kViewCommands[] = {{id::AAlone, AbViewCommand::AAlone},
                                                                   {id::BAlone, AbViewCommand::BAlone},
                                                                   {id::Wipe, AbViewCommand::Wipe},
                                                                   {id::FlipAb, AbViewCommand::Flip},
                                                                   {id::Difference, AbViewCommand::Difference}};
    for (const auto& [command, view_command] : kViewCommands) {
        if (!Fired(keys, command)) continue;
        // Read afresh for each fired command, so that a second command in the same tick builds on
        // what the first one stored. A command that reports no change stores nothing.
        AbCompareState compare = CompareOf(state);
        if (ApplyAbViewCommand(compare, view_command)) StoreCompare(state, compare);
    }
    // Steps are queued and left to the caller. Both directions may be queued in one tick, the
    // previous version ahead of the next.
    if (Fired(keys, id::PreviousVersionB, true)) asks.version_b_steps.push_back(-1);
    if (Fired(keys, id::NextVersionB, true)) asks.version_b_steps.push_back(1);
}

void ToolCommands(MainLoopState& state, KeyboardCommandState& kept, const KeyboardReading& keys) {
    // Brush, text, arrow, shape and laser pointer (33 to 37): a second press puts the tool down.
    for (int32_t tool = 0; tool <= kLaserPointerTool; ++tool)
        if (Fired(keys, 33 + tool)) state.paint_tool = state.paint_tool == tool ? -1 : tool;
    // Tested after the tool keys, so Select wins when both fire in one tick and no tool, which is
    // -1, stays in hand.
    if (Fired(keys, id::ToolSelect)) {
        state.paint_tool = -1;
        kept.selection_mode = true;
    }
}

void LoopCommands(KeyboardCommandState& kept, const KeyboardReading& keys) {
    LoopSettings& loop = PlaybackLoopSettings();
    // Recorded ahead of the ping-pong toggle and skipped while ping-pong is on, so TogglePingPong
    // is handed the last mode that was not ping-pong itself.
    if (loop.loop_mode != kLoopPingPong) kept.remembered_loop_mode = loop.loop_mode;
    // "Toggle Loop Playback" flips the looping switch alone; the mode stays.
    if (Fired(keys, id::ToggleLoop)) loop.loop_playback = !loop.loop_playback;
    if (Fired(keys, id::PingPong)) TogglePingPong(loop, kept.remembered_loop_mode);
}

// Zoom 1:1, 1:2 and 1:4 leave fit and keep the pan where it is; a later one
// of the three in the same tick wins.
void ZoomStepCommands(ViewState& view, const KeyboardReading& keys) {
    constexpr std::pair<int32_t, float> kZoomSteps[] = {
        {id::ZoomOneToOne, 1.0f}, {id::ZoomHalf, 0.5f}, {id::ZoomQuarter, 0.25f}};
    for (const auto& [command, zoom] : kZoomSteps) {
        if (!Fired(keys, command)) continue;
        view.fit = false;
        view.zoom = zoom;
    }
}

void ViewCommands(MainLoopState& state, const KeyboardReading& keys) {
    // Runs ahead of the zoom steps, which clear fit: if both fire in one tick, the fixed zoom
    // wins.
    if (Fired(keys, id::ZoomFitMenu) || Fired(keys, id::FitImage)) ApplyViewZoomPreset(state.view, kZoomPresetFit);
    ZoomStepCommands(state.view, keys);
    if (Fired(keys, id::ResetPan)) {
        state.view.pan_x = 0.0f;
        state.view.pan_y = 0.0f;
    }
    // The layout keys toggle as the view menu does: again means the picture.
    if (Fired(keys, kCommandToggleContactSheet)) NotifyViewRefused(kViewContactSheet);
    ViewerDrawState& draw = MainViewerDrawState();
    // This command and the next flip the same switch, so the two fired in one tick cancel out.
    if (Fired(keys, id::FlipMenu)) draw.flip_horizontal = !draw.flip_horizontal;
    if (Fired(keys, id::FlipHorizontal)) draw.flip_horizontal = !draw.flip_horizontal;
    if (Fired(keys, id::FlipVertical)) draw.flip_vertical = !draw.flip_vertical;
}

void InOutCommands(MainLoopState& state, const KeyboardReading& keys, int32_t frame_count) {
    if (Fired(keys, id::SetIn)) state.in_point = state.current_frame;
    if (Fired(keys, id::SetOut)) state.out_point = state.current_frame;
    // A clip of 100 frames gets the points 0 and 99. Without frames the out point stays at 0
    // instead of becoming -1.
    if (Fired(keys, id::ClearInOut)) {
        state.in_point = 0;
        state.out_point = std::max(frame_count - 1, 0);
    }
}

void StepBy(MainLoopState& state, int32_t n, int32_t count, const PictureStepRows& picture_rows, KeyboardAsks& asks) {
    // Only the sign of n picks the row, so a ten-frame step also moves a single row. A row of 0 or
    // more replaces the frame step, and the current frame and the playing state stay as they are.
    if (const int32_t row = n > 0 ? picture_rows.next : picture_rows.previous; row >= 0) {
        asks.load_row = row;
        return;
    }
    // The wrap below divides by count, so an empty clip must leave here.
    if (count <= 0) return;
    const int64_t c = count;
    // Wraps in both directions. With 100 frames, 10 forward from 95 gives 105 % 100 = 5, and 10
    // back from 3 gives (1000 + 3 - 10) % 100 = 93. In C++ the remainder of a negative number is
    // negative, so ten counts are added before going back; that covers a step of ten even in a
    // clip of one frame. The sums are 64-bit so that ten times a large count does not overflow.
    const int64_t moved = n >= 0 ? (state.current_frame + int64_t{n}) % c : (10 * c + state.current_frame + n) % c;
    state.current_frame = static_cast<int32_t>((moved + c) % c);
    state.playing = false;
}

// The arrow (or comma and period) key of one direction with its modifiers;
// without the keys, the direction's command. True when a step was taken.
void StepKeys(MainLoopState& state, const KeyboardReading& keys, int32_t direction, int32_t count,
              const PictureStepRows& picture_rows, KeyboardAsks& asks) {
    const bool forward = direction > 0;
    const bool pressed = KeyDown(keys, forward ? kKeyRightArrow : kKeyLeftArrow, true) ||
                         KeyDown(keys, forward ? kKeyPeriod : kKeyComma, true);
    // The command is asked only when none of the direction's own keys is down. An arrow that is
    // also bound to the command would otherwise step twice.
    if (!pressed) {
        if (Fired(keys, forward ? id::NextFrame : id::PreviousFrame, true))
            StepBy(state, direction, count, picture_rows, asks);
        return;
    }
    // Shift steps ten frames, no modifier steps one, and Ctrl+Shift goes to the first or last
    // frame. Any other mix does nothing here; Ctrl alone is left to MarkJumps.
    if (keys.shift && !keys.ctrl && !keys.alt) {
        StepBy(state, 10 * direction, count, picture_rows, asks);
    } else if (!keys.shift && !keys.ctrl && !keys.alt) {
        StepBy(state, direction, count, picture_rows, asks);
    } else if (keys.shift && keys.ctrl && !keys.alt && count > 0) {
        state.current_frame = forward ? count - 1 : 0;
        state.playing = false;
    }
}

// Ctrl with the key of Next Frame or Previous Frame: the next (previous) of
// the in and out points and the frames that hold drawings.
void MarkJumps(MainLoopState& state, const KeyboardReading& keys, int32_t frame_count) {
    // Ctrl+Shift is the jump to the clip's ends in StepKeys, so it must not also jump to a mark.
    if (!keys.ctrl || keys.shift) return;
    for (const int32_t direction : {1, -1}) {
        const KeyBinding chord = BindingOf(PrimaryKeymap(), direction > 0 ? id::NextFrame : id::PreviousFrame);
        // Takes just the key of the primary binding, so the jump follows a rebound step key. A key
        // of 0 means the command has no binding.
        if (chord.key == 0 || !KeyDown(keys, chord.key, true)) continue;
        const std::vector<int32_t> annotated = CurrentRowAnnotatedFrames(frame_count);
        const std::vector<int32_t> targets = MarkJumpTargets(
            EffectiveInPoint(state, frame_count), EffectiveOutPoint(state, frame_count), frame_count, annotated);
        const int32_t target = NextMarkTarget(targets, state.current_frame, direction);
        // A negative target means there is no mark that way: the frame stays, but playback still
        // stops.
        if (target >= 0) state.current_frame = target;
        state.playing = false;
    }
}

}  // namespace

namespace {

constexpr int32_t kCommandPrecacheWholePlaylist = 86;
constexpr int32_t kCommandFullQuality = 87;

}  // namespace

KeyboardAsks RunKeyboardCommands(MainLoopState& state, KeyboardCommandState& kept, const KeyboardReading& keys,
                                 int32_t frame_count) {
    KeyboardAsks asks;
    // While text is typed or a modal dialog has the input, the commands are not even asked, and
    // the caller gets an empty set of asks.
    if (keys.text_field || keys.modal_input) return asks;
    if (Fired(keys, id::PlayPause)) PlayOrPause(state, frame_count);
    ChannelCommands(keys);
    ColourSpaceCommands(state, keys);
    GradeResetCommands(state, keys);
    GradeSwitchCommands(state, kept, keys);
    AbCommands(state, keys, asks);
    ToolCommands(state, kept, keys);
    if (Fired(keys, id::PlayReverse)) {
        // Pressed during reverse play it pauses; pressed during forward play or while stopped it
        // plays in reverse. The pause leaves reverse set, so Play/Pause then resumes backwards,
        // until ShuttleForward clears it.
        if (state.playing && state.reverse) {
            state.playing = false;
        } else {
            state.reverse = true;
            state.playing = true;
        }
    }
    LoopCommands(kept, keys);
    if (Fired(keys, id::ToggleMute)) ToggleMuteState(state.ab_compare_on);
    ViewCommands(state, keys);
    InOutCommands(state, keys, frame_count);
    if (Fired(keys, kCommandPrecacheWholePlaylist)) ToggleWholePlaylistPrecacheWithNotice();
    if (Fired(keys, kCommandFullQuality)) ToggleFullQualityForCurrentClip();
    const KeyBinding quit = QuitChord();
    // The modifiers must match exactly, so the same key with one more modifier does not quit. A
    // chord that a command holds is left to that command, and a held key does not ask again.
    asks.quit = keys.ctrl == quit.ctrl && keys.shift == quit.shift && keys.alt == quit.alt &&
                KeyDown(keys, quit.key, false) && !ChordHeldByCommand(quit);
    return asks;
}

namespace {

// One Escape puts down the tool and ends the drag modes alike.
bool TakeEscape(MainLoopState& state, KeyboardCommandState& kept, const KeyboardReading& keys) {
    // Unlike the commands, this does not look at text_field, so Escape drops the tool while a text
    // field is active too.
    if (keys.modal_input || !KeyDown(keys, kKeyEscape, false)) return false;
    bool taken = false;
    if (state.paint_tool >= 0) {
        state.paint_tool = -1;
        taken = true;
    }
    if (AnyGradeDrag(kept.drag_modes)) {
        kept.drag_modes = {};
        taken = true;
    }
    return taken;
}

}  // namespace

bool RunEscapeKey(MainLoopState& state, KeyboardCommandState& kept, const KeyboardReading& keys) {
    // Kept as well as returned, so that the answer can still be read after the call. Each call
    // overwrites it, so a tick without Escape sets it back to false.
    kept.escape_taken = TakeEscape(state, kept, keys);
    return kept.escape_taken;
}

KeyboardAsks RunFrameStepKeys(MainLoopState& state, const KeyboardReading& keys, int32_t playable_count,
                              int32_t frame_count, const PictureStepRows& picture_rows,
                              const std::vector<ToolbarSegment>& segments) {
    KeyboardAsks asks;
    if (keys.text_field) return asks;
    // The asks hold a single row, so a later writer replaces an earlier one: SkipForward
    // overwrites SkipBackward, and a picture step in StepBy overwrites both.
    if (Fired(keys, id::SkipBackward)) asks.load_row = SkipBackward(state, frame_count, segments);
    if (Fired(keys, id::SkipForward)) asks.load_row = SkipForward(state, frame_count, segments);
    if (Fired(keys, id::ShuttleForward)) {
        state.reverse = false;
        state.playing = true;
    }
    // Comes after ShuttleForward, so stop wins when both fire in one tick, though reverse has been
    // cleared by then.
    if (Fired(keys, id::ShuttleStop)) state.playing = false;
    // Steps wrap at playable_count, while the skips and mark jumps use frame_count. Forward runs
    // first, so with both directions down the frame goes one on and one back, and playback stops.
    StepKeys(state, keys, 1, playable_count, picture_rows, asks);
    StepKeys(state, keys, -1, playable_count, picture_rows, asks);
    // With Ctrl and an arrow StepKeys leaves the frame alone, so the jump starts from the frame on
    // screen.
    MarkJumps(state, keys, frame_count);
    return asks;
}
