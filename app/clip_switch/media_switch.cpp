#include "app/clip_switch/media_switch.h"

#include "app/shared/loop_rules.h"

#include <utility>

#include "app/playback/playback_clock_step.h"
#include "playback/track_b_words.h"
#include "foundation/debug_log.h"
#include "media/decode/film_thread_shared.h"

namespace {

constexpr int32_t kRowSwitchPending = 2;  // load state: replace the shown clip
constexpr int32_t kAppendPending = 3;     // load state: append

int32_t CallOr(const std::function<int32_t()>& hook, int32_t fallback) { return hook ? hook() : fallback; }

bool IsValidRow(int32_t row, int32_t count) { return row >= 0 && row < count; }

void PublishPlayheadForAudio(const MainLoopState& state, PlaybackOutlets& outlets) {
    outlets.audio_playhead.store(state.current_frame);
}

// Without a kept B the comparison ends with the switch.
void LetGoOfTrackB(MainLoopState& state, MediaSwitchState& media, bool keep_b, const MediaSwitchHooks& hooks) {
    media.keep_track_b = false;
    media.last_pinned_b_switch = TrackBSwitchWord(keep_b ? 1 : 0);
    state.edit_target = 0;
    if (keep_b) return;
    state.ab_compare_on = false;
    if (hooks.clear_track_b) hooks.clear_track_b();
}

// The per-clip state of the player starts over for the new clip.
void ResetPerClipState(MainLoopState& state, PlaybackOutlets& outlets, const MediaSwitchHooks& hooks) {
    state.shown_frame_a = -1;
    state.shown_frame_b = -1;
    state.in_point = 0;
    state.out_point = -1;
    if (!state.playlist_transitioning) state.current_frame = 0;
    state.view.zoom = 1.0f;
    state.view.pan_x = 0.0f;
    state.view.pan_y = 0.0f;
    PublishPlayheadForAudio(state, outlets);
    RaiseReseekRequest(outlets, kFilmTrackA, state.current_frame);
}

void RestoreRowSettings(MainLoopState& state, MediaSwitchState& media, int32_t row, const MediaSwitchHooks& hooks) {
    const int32_t count = CallOr(hooks.row_count, 0);
    std::optional<SwitchRowFacts> facts;
    if (IsValidRow(row, count) && hooks.row_facts) facts = hooks.row_facts(row);
    if (facts) {
        media.fps_preset_index = facts->target_fps_idx;
        media.custom_fps = facts->custom_fps;
    }
    // A new clip is fitted to the window unless its row keeps its own view.
    state.view = (facts && facts->has_saved_settings) ? facts->view : ViewState{};
}

}  // namespace

void SwapMediaOnTrackA(MainLoopState& state, MediaSwitchState& media, PlaybackOutlets& outlets,
                       const MediaSwitchHooks& hooks) {
    if (!PendingLoadReady(state.switch_state == kRowSwitchPending, state.switch_state == kAppendPending,
                          state.switch_probe))
        return;
    state.switch_state = 0;
    const bool b_put_on_meanwhile = hooks.track_b_source && hooks.track_b_source() != media.track_b_source_at_ask;
    const bool keep_b =
        (media.keep_track_b || b_put_on_meanwhile) && hooks.track_b_has_source && hooks.track_b_has_source();
    const int32_t saved_edit_target = state.edit_target;
    LetGoOfTrackB(state, media, keep_b, hooks);

    ResetPerClipState(state, outlets, hooks);
    state.awaiting_first_picture = true;
    if (media.switch_start_time > 0.0 && hooks.seconds_since_start) {
        const auto ms = static_cast<int64_t>((hooks.seconds_since_start() - media.switch_start_time) * 1000.0);
        WriteDebugLog("[Switch] media swap block reached at " + std::to_string(ms) + " ms");
    }
    const int32_t row = CallOr(hooks.current_row, -1);
    RestoreRowSettings(state, media, row, hooks);
    if (hooks.load_incoming_on_track_a) hooks.load_incoming_on_track_a(media.incoming, row);
    media.last_switch_row = row;
    state.shown_frame_a = -1;

    // Playback goes on across a playlist transition in playlist playback, and
    // when the switch was asked to play (a launch with files); else it stops
    // on the new clip's first frame.
    const bool keep_playing = state.playlist_transitioning && state.playlist_playback && state.playing;
    if (!state.playlist_transitioning) state.current_frame = 0;
    state.playing = keep_playing || media.play_after_switch;
    media.play_after_switch = false;

    if (keep_b) {
        state.edit_target = saved_edit_target;
        state.shown_frame_b = -1;
    }
}

void KeepCommandedPlayingThroughSwitch(const MainLoopState& state, MediaSwitchState& media, bool playing) {
    if (state.switch_state == kRowSwitchPending || media.play_after_switch) media.play_after_switch = playing;
}

void RunMediaSwitchStep(MainLoopState& state, MediaSwitchState& media, PlaybackOutlets& outlets,
                        const MediaSwitchHooks& hooks) {
    if (hooks.apply_clip_probe_results) hooks.apply_clip_probe_results(state);
    SwapMediaOnTrackA(state, media, outlets, hooks);
    if (!state.ab_compare_on) state.ab_view = 1;
}
