/*
 * Turns a pending row switch into the new clip's player state. Once the probe has landed,
 * SwapMediaOnTrackA settles whether B survives, resets the per-clip fields, takes the view and
 * frame rate from the row, and decides the frame and whether to play. It only returns what has to
 * happen to the tracks; the caller does that work. Wishes that arrive while the clip loads wait in
 * MediaSwitchState, and the swap consumes them. The remaining functions time the switch for the
 * log.
 */
#include "app/clip_switch/media_switch.h"

#include "app/shared_state/loop_rules.h"
#include "app/shared_state/playlist_rows.h"

#include <cmath>
#include <utility>

#include "app/clip_switch/active_layer.h"
#include "playback/transport/playback_outlets.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/track_b/track_b_words.h"
#include "foundation/debug_log.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "model/playlist_item.h"
#include "playlist/playlist_manager.h"

namespace {

constexpr int32_t kRowSwitchPending = 2;  // load state: replace the shown clip
constexpr int32_t kAppendPending = 3;     // load state: append

void PublishPlayheadForAudio(const MainLoopState& state, PlaybackOutlets& outlets) {
    outlets.audio_playhead.store(state.current_frame);
}

// Without a kept B the comparison ends with the switch.
void LetGoOfTrackB(MainLoopState& state, MediaSwitchState& media, bool keep_b) {
    // The pin counts for one switch only; the row loader sets it again for the next.
    media.keep_track_b = false;
    media.last_pinned_b_switch = TrackBSwitchWord(keep_b ? 1 : 0);
    state.edit_target = 0;
    if (!keep_b) state.ab_compare_on = false;
}

// The per-clip state of the player starts over for the new clip.
void ResetPerClipState(MainLoopState& state, PlaybackOutlets& outlets) {
    state.shown_frame_a = -1;
    state.shown_frame_b = -1;
    state.in_point = 0;
    state.out_point = -1;
    ++state.clip_swaps;
    // The row loader raises playlist_transitioning and has already put its chosen start frame in
    // current_frame, so that frame must survive the reset.
    if (!state.playlist_transitioning) state.current_frame = 0;
    state.view.zoom = 1.0f;
    state.view.pan_x = 0.0f;
    state.view.pan_y = 0.0f;
    PublishPlayheadForAudio(state, outlets);
    RaiseReseekRequest(outlets, kFilmTrackA, state.current_frame);
}

void RestoreRowSettings(MainLoopState& state, MediaSwitchState& media, int32_t row) {
    // The view is reset before the row is checked, so an invalid row still gets the default view;
    // its frame-rate choice stays as it was.
    state.view = ViewState{};
    if (!IsPlaylistRow(row)) return;
    const PlaylistItem item = Playlist().CopyItemAt(static_cast<uint64_t>(row));
    media.fps_preset_index = item.target_fps_idx;
    media.custom_fps = item.custom_fps;
    // A new clip is fitted to the window unless its row keeps its own view.
    if (item.has_saved_settings) state.view = ViewState{item.fit_mode, item.zoom, item.pan_x, item.pan_y};
}

}  // namespace

bool MediaSwapDue(const MainLoopState& state) {
    return PendingLoadReady(state.switch_state == kRowSwitchPending, state.switch_state == kAppendPending,
                            state.switch_probe);
}

MediaSwap SwapMediaOnTrackA(MainLoopState& state, MediaSwitchState& media, PlaybackOutlets& outlets,
                            const TrackBAtSwap& track_b, double now) {
    MediaSwap swap;
    if (!MediaSwapDue(state)) return swap;
    swap.swapped = true;
    // Cleared at once, so the next tick does not carry out the same switch again.
    state.switch_state = 0;
    // If the source was a.mov when the switch was asked and is b.mov now, B was put on meanwhile
    // and stays without a pin. A source that was taken off also differs, but has_source then rules
    // it out.
    const bool b_put_on_meanwhile = track_b.source != media.track_b_source_at_ask;
    const bool keep_b = (media.keep_track_b || b_put_on_meanwhile) && track_b.has_source;
    // LetGoOfTrackB sets the edit target to 0, so the old value is saved here and put back at the
    // end when B is kept.
    const int32_t saved_edit_target = state.edit_target;
    LetGoOfTrackB(state, media, keep_b);
    swap.clear_track_b = !keep_b;

    ResetPerClipState(state, outlets);
    state.awaiting_first_picture = true;
    if (media.switch_start_time > 0.0) {
        const auto ms = static_cast<int64_t>((now - media.switch_start_time) * 1000.0);
        WriteInfoLog("[Switch] media swap block reached at " + std::to_string(ms) + " ms");
    }
    const int32_t row = CurrentRowIndex();
    RestoreRowSettings(state, media, row);
    swap.row = row;
    state.shown_frame_a = -1;

    // Playback goes on across a playlist transition in playlist playback, and
    // when the switch was asked to play (a launch with files); else it stops
    // on the new clip's first frame.
    const bool keep_playing = state.playlist_transitioning && state.playlist_playback && state.playing;
    if (!state.playlist_transitioning) state.current_frame = 0;
    // Both conditions are read before the request is cleared on the next line, so one request
    // starts one clip.
    state.playing = keep_playing || media.play_after_switch;
    media.play_after_switch = false;
    // Frame 0 is a valid wish, hence the test against 0 and the -1 for none. The reset above
    // already announced another frame, so the playhead and the seek are sent again with this one.
    if (media.frame_after_switch >= 0) {
        state.current_frame = media.frame_after_switch;
        PublishPlayheadForAudio(state, outlets);
        RaiseReseekRequest(outlets, kFilmTrackA, state.current_frame);
    }
    media.frame_after_switch = -1;

    if (keep_b) {
        state.edit_target = saved_edit_target;
        state.shown_frame_b = -1;
    }
    return swap;
}

void KeepCommandedPlayingThroughSwitch(const MainLoopState& state, MediaSwitchState& media, bool playing) {
    // Once a play request is stored, a later pause can still overwrite it. With no switch waiting
    // and no request stored, nothing is kept, so the command cannot leak into a later swap.
    if (state.switch_state == kRowSwitchPending || media.play_after_switch) media.play_after_switch = playing;
}

void KeepFollowedFrameThroughSwitch(const MainLoopState& state, MediaSwitchState& media, int32_t frame) {
    // A frame given outside a row switch is ignored, as it would otherwise move the start of the
    // next clip.
    if (state.switch_state == kRowSwitchPending) media.frame_after_switch = frame;
}

void ShowTrackAAloneWithoutCompare(MainLoopState& state) {
    if (!state.ab_compare_on) state.ab_view = 1;
}

std::string ViewportShownLine(double switch_start, double now, const std::string& how) {
    if (switch_start <= 0.0) return {};
    // A switch begun at 10.0 and shown at 10.25 gives 250 ms.
    const auto ms = static_cast<int64_t>(std::floor((now - switch_start) * 1000.0));
    return "[Switch] viewport shown after " + std::to_string(ms) + " ms via " + how;
}

void LogViewportShown(MediaSwitchState& media, double now, const std::string& how) {
    const std::string line = ViewportShownLine(media.switch_start_time, now, how);
    if (line.empty()) return;
    WriteInfoLog(line);
    // With the start at 0 the next call gets an empty line, so one switch is logged once.
    media.switch_start_time = 0.0;
}

bool TimeSwitchFromLayerChange(MediaSwitchState& media) {
    const double layer_start = TakeLayerSwitchStart();
    if (layer_start <= 0.0) return false;
    // A switch already being timed keeps its own start; the layer change is used up either way.
    if (media.switch_start_time <= 0.0) media.switch_start_time = layer_start;
    return true;
}
