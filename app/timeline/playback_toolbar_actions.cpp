/*
 * Moves data both ways between the playback toolbar and the player. BuildPlaybackToolbarModel
 * gathers the loop state, sound switches, preferences and viewer orientation into a model, and
 * ApplyPlaybackToolbarOutput carries out the one action that comes back. Work it cannot do here,
 * such as loading a row, is returned in the asks. Sound changes go through a snapshot, a change
 * and a store, so the switches and the volume are written back together. Steps, play starts and
 * the outer ends of skips take their limits from the effective in and out points.
 */
#include "app/timeline/playback_toolbar_actions.h"
#include "app/timeline/one_line_extras.h"
#include "app/shared_state/view_zoom_preset.h"
#include "app/compare/ab_compare_toggle.h"

#include <algorithm>

#include "media/readers/picture_attributes_aspect.h"
#include "playback/audio/playback_audio.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/track_b/track_b_loading.h"
#include "playback/timeline/track_view_flags.h"
#include "playlist/playlist_manager.h"
#include "review/annotations/paint_settings.h"
#include "settings/preference_store.h"
#include "ui/shortcut_label.h"
#include "ui/toolkit/shared_helpers.h"
#include "viewer/viewer_draw_state.h"

namespace {

// The neighbour row with a path (wrapping) to load, or -1 when the skip
// moves inside the media.
int32_t SkipTargetRow(int32_t step) {
    // With a single row, or no current row, there is no neighbour to go to, and the skip stays
    // inside the media.
    if (Playlist().size() < 2 || CurrentRowIndex() < 0) return -1;
    return NeighbourPlaylistIndex(step, true);
}

// Both play buttons flip the same playing flag, so a press during playback stops it whichever
// button it was. The direction is stored in either case.
void StartOrStop(MainLoopState& state, int32_t frame_count, bool reverse) {
    state.reverse = reverse;
    const int32_t out = EffectiveOutPoint(state, frame_count);
    const int32_t in = EffectiveInPoint(state, frame_count);
    if (!state.playing) {
        // Starting from the far end would stop at once: begin from the other end.
        if (reverse && state.current_frame <= in) state.current_frame = out;
        // With in at 10 and out at 50, Play pressed at frame 50 or later starts from 10, while at
        // frame 49 it carries on from there.
        if (!reverse && state.current_frame >= out) state.current_frame = in;
    }
    state.playing = !state.playing;
    // A press by hand also ends a pending playlist transition and the wait for a first picture,
    // whether it starts or stops playback.
    state.playlist_transitioning = false;
    state.awaiting_first_picture = false;
}

void SetVolume(float volume, bool compare_on) {
    // Starting from a snapshot keeps the three switches as they are, because StoreMuteState writes
    // them back along with the volume.
    PlaybackToolbarSound sound = MuteStateSnapshot(compare_on);
    sound.volume = std::clamp(volume, 0.0f, 1.0f);
    StoreMuteState(sound);
}

void ResetPan(MainLoopState& state) {
    state.view.pan_x = 0.0f;
    state.view.pan_y = 0.0f;
}

PlaybackToolbarLaser LaserOfPreferences() {
    const PreferenceValues& preferences = Preferences();
    PlaybackToolbarLaser laser;
    laser.colour = preferences.laser_color;
    laser.size = preferences.laser_size;
    laser.hum = preferences.laser_sound.Load();
    return laser;
}

void StoreLaser(const PlaybackToolbarLaser& laser) {
    PreferenceValues& preferences = Preferences();
    preferences.laser_color = laser.colour;
    preferences.laser_size = laser.size;
    preferences.laser_sound.Store(laser.hum);
}

}  // namespace

// The last frame a move may reach: the out point, or the clip's last frame
// when the out point is unset or past the clip. Never below frame 0, so an
// empty clip cannot send the playhead negative.
int32_t EffectiveOutPoint(const MainLoopState& state, int32_t frame_count) {
    // An empty clip gives 0 here, so both effective points are frame 0. For 100 frames it is 99,
    // and an out point of 120 falls back to 99.
    const int32_t last = std::max(frame_count - 1, 0);
    return state.out_point < 0 || state.out_point > last ? last : state.out_point;
}

int32_t EffectiveInPoint(const MainLoopState& state, int32_t frame_count) {
    const int32_t last = std::max(frame_count - 1, 0);
    // An in point past the clip goes to frame 0 and not to the last frame: with 100 frames, 120
    // gives 0.
    return state.in_point < 0 || state.in_point > last ? 0 : state.in_point;
}

int32_t SkipBackward(MainLoopState& state, int32_t frame_count, const std::vector<ToolbarSegment>& segments) {
    const int32_t row = SkipTargetRow(-1);
    // When a row is to be loaded, the playhead and the playing flag are left untouched for the
    // caller that loads it.
    if (row >= 0) return row;
    const int32_t in = EffectiveInPoint(state, frame_count);
    const int32_t i = SegmentIndexOf(state.current_frame, segments);
    if (i < 0) {
        state.current_frame = in;
    } else if (state.current_frame - segments[i].first > 2) {
        // More than two frames into a segment, the first skip returns to its start. With segments
        // starting at 0 and 100, frame 103 goes to 100, but frame 102 goes on to 0.
        state.current_frame = segments[i].first;
    } else {
        state.current_frame = i == 0 ? in : segments[i - 1].first;
    }
    state.playing = false;
    return -1;
}

int32_t SkipForward(MainLoopState& state, int32_t frame_count, const std::vector<ToolbarSegment>& segments) {
    const int32_t row = SkipTargetRow(1);
    if (row >= 0) return row;
    const int32_t i = SegmentIndexOf(state.current_frame, segments);
    // Outside any segment, or with an empty list, the skip counts as being in the last one and
    // goes to the out point. The i < 0 test also keeps segments[i + 1] from being reached without
    // a segment.
    const bool last = i < 0 || i == static_cast<int32_t>(segments.size()) - 1;
    state.current_frame = last ? EffectiveOutPoint(state, frame_count) : segments[i + 1].first;
    state.playing = false;
    return -1;
}

PlaybackToolbarSound ToggleAudio(PlaybackToolbarSound sound) {
    if (IsToolbarAudible(sound)) {
        sound.sound_on = false;
    } else {
        // Track B's speaker counts just while comparing. With compare off, A off and B on, nothing
        // would be heard, so A is switched on; with compare on, B is enough and A stays off.
        sound.sound_on = true;
        // Turning sound on must make something heard.
        if (!sound.track_a_audible && !(sound.compare_on && sound.track_b_audible)) sound.track_a_audible = true;
    }
    return sound;
}

PlaybackToolbarSound MuteStateSnapshot(bool compare_on) {
    const TimelineTrackFlags& tracks = TimelineTracks();
    PlaybackToolbarSound sound;
    sound.sound_on = tracks.sound_on;
    sound.track_a_audible = tracks.tracks[0].audio_on;
    sound.track_b_audible = tracks.tracks[1].audio_on;
    sound.compare_on = compare_on;
    // The volume lives in the shared audio state, apart from the track switches, and is read
    // atomically.
    sound.volume = PlaybackAudioShared().volume.load();
    return sound;
}

void StoreMuteState(const PlaybackToolbarSound& sound) {
    TimelineTrackFlags& tracks = TimelineTracks();
    tracks.sound_on = sound.sound_on;
    tracks.tracks[0].audio_on = sound.track_a_audible;
    tracks.tracks[1].audio_on = sound.track_b_audible;
    // Clamped here as well, so a sound that did not come through SetVolume is still stored within
    // 0 to 1.
    PlaybackAudioShared().volume.store(std::clamp(sound.volume, 0.0f, 1.0f));
}

bool ToggleMuteState(bool compare_on) {
    const PlaybackToolbarSound sound = ToggleAudio(MuteStateSnapshot(compare_on));
    StoreMuteState(sound);
    // The result is the inverse of the new switch: true means this toggle has just muted the
    // sound.
    return !sound.sound_on;
}

std::vector<ToolbarSegment> ToolbarSegmentsOf(const ViewSegmentList& list) {
    std::vector<ToolbarSegment> segments;
    for (const ViewSegment& segment : list.segments) segments.push_back({segment.start, segment.end});
    return segments;
}

PlaybackToolbarModel BuildPlaybackToolbarModel(const MainLoopState& state, int32_t frame_count,
                                               const ToolbarSurroundings& around) {
    PlaybackToolbarModel model;
    model.scale = state.ui_scale;
    model.frame_count = frame_count;
    model.playing = state.playing;
    model.reverse = state.reverse;
    model.loop_mode = static_cast<int32_t>(PlaybackLoopSettings().loop_mode);
    model.sound = MuteStateSnapshot(state.ab_compare_on);
    model.tool = state.paint_tool;
    model.laser = LaserOfPreferences();
    model.zoom_fit = state.view.fit;
    model.zoom = state.view.zoom;
    const ViewerDrawState& draw = MainViewerDrawState();
    model.flip_horizontal = draw.flip_horizontal;
    model.flip_vertical = draw.flip_vertical;
    model.rotation = draw.rotation;
    model.full_screen = around.full_screen;
    model.watermark_on = around.watermark_on;
    model.watermark_popover = around.watermark_popover;
    model.compare_on = state.ab_compare_on;
    model.pixel_aspect_mode = PixelAspectMode();
    model.pixel_aspect = ShownPixelAspect();
    model.paint_bar_linked = true;
    model.paint_bar_shown = around.paint_bar_shown;
    // The negative index selects the paint button's text, the same one the one-line timeline
    // shows.
    model.paint_bar_tooltip = OneLineExtrasTooltip(-1);
    model.shortcut = ShortcutLabelForCommand;
    model.full_screen_label_without_escape = ShortcutLabelSkippingEscape(true);
    model.full_screen_label_with_escape = ShortcutLabelSkippingEscape(false);
    model.fps_field = around.fps_field;
    return model;
}

ToolbarAsks ApplyPlaybackToolbarOutput(const PlaybackToolbarOutput& out, MainLoopState& state, int32_t frame_count,
                                       const ToolbarSurroundings& around) {
    ToolbarAsks asks;
    asks.place_watermark_button = out.watermark_button.drawn;
    ViewerDrawState& draw = MainViewerDrawState();
    switch (out.action) {
        case ToolbarAction::kNone: break;
        case ToolbarAction::kSkipBack: asks.load_row = SkipBackward(state, frame_count, around.segments); break;
        case ToolbarAction::kStepBack:
            // The playhead stops at the in point: with in at 20, a step back from 21 gives 20, and
            // another one stays there.
            state.current_frame = std::max(state.current_frame - 1, EffectiveInPoint(state, frame_count));
            state.playing = false;
            break;
        case ToolbarAction::kPlayReverse: StartOrStop(state, frame_count, true); break;
        case ToolbarAction::kPlay: StartOrStop(state, frame_count, false); break;
        case ToolbarAction::kStepForward:
            state.current_frame = std::min(state.current_frame + 1, EffectiveOutPoint(state, frame_count));
            state.playing = false;
            break;
        case ToolbarAction::kSkipForward: asks.load_row = SkipForward(state, frame_count, around.segments); break;
        case ToolbarAction::kAdvanceLoop: CycleLoopMode(PlaybackLoopSettings()); break;
        case ToolbarAction::kSetLoop:
            if (out.value >= 0 && out.value <= 3) SetLoopMode(PlaybackLoopSettings(), out.value);
            break;
        case ToolbarAction::kToggleMute: ToggleMuteState(state.ab_compare_on); break;
        case ToolbarAction::kSetVolume: SetVolume(out.volume, state.ab_compare_on); break;
        // Tool 4 is the laser. Switching it off leaves no tool, and the tool used before it is not
        // brought back.
        case ToolbarAction::kToggleLaser: state.paint_tool = state.paint_tool == 4 ? -1 : 4; break;
        case ToolbarAction::kSetTool:
            if (out.value >= 0 && out.value <= 3) state.paint_tool = out.value;
            break;
        case ToolbarAction::kSetShape:
            // Any other value leaves both the shape kind and the current tool unchanged.
            if (out.value != 0 && out.value != 1) break;
            PaintTools().shape_kind = out.value;
            state.paint_tool = 3;
            break;
        case ToolbarAction::kSetLaser: StoreLaser(out.laser); break;
        case ToolbarAction::kSelect:
            asks.keep_selection = true;
            state.paint_tool = -1;
            break;
        case ToolbarAction::kZoomFit: ApplyViewZoomPreset(state.view, kZoomPresetFit); break;
        case ToolbarAction::kZoomOneToOne: ApplyViewZoomPreset(state.view, kZoomPresetActualSize); break;
        case ToolbarAction::kToggleFlipHorizontal: draw.flip_horizontal = !draw.flip_horizontal; break;
        case ToolbarAction::kToggleFlipVertical: draw.flip_vertical = !draw.flip_vertical; break;
        case ToolbarAction::kSetRotation:
            if (out.value >= 0 && out.value <= 3) draw.rotation = out.value;
            break;
        // The inner steps bring any stored rotation into 0 to 3 before the turn, since % keeps the
        // sign in C++. A rotation of -1 becomes 3 and then 0; 5 becomes 1 and then 2.
        case ToolbarAction::kRotateQuarter: draw.rotation = ((draw.rotation % 4 + 4) % 4 + 1) % 4; break;
        case ToolbarAction::kResetPan: ResetPan(state); break;
        // This leaves a request in the loop state, 1 to enter and 0 to leave, based on the
        // full-screen state the caller passed in.
        case ToolbarAction::kToggleFullScreen: state.fullscreen_request = around.full_screen ? 0 : 1; break;
        case ToolbarAction::kToggleWatermark: asks.toggle_watermark = true; break;
        case ToolbarAction::kOpenWatermarkSettings: asks.open_watermark_settings = true; break;
        case ToolbarAction::kTogglePaintBar: asks.toggle_paint_bar = true; break;
        case ToolbarAction::kToggleCompare:
            // Compare with nothing on B asks for B's clip at once.
            asks.choose_track_b = ToggleAbCompareMode(state).wants_track_b_file;
            break;
        case ToolbarAction::kSetPixelAspect:
            if (out.value < 0 || out.value > 5) break;
            // The custom ratio is stored before mode 5 is selected, so the mode does not start out
            // with the previous ratio.
            if (out.value == 5) SetCustomPixelAspect(out.pixel_aspect);
            SetPixelAspectMode(out.value);
            break;
    }
    return asks;
}
