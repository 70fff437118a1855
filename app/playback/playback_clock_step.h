#pragma once
// The playback clock's stretch of the tick: it decides whether playback may
// advance, steps the playhead by whole frames at the clip's rate inside the in
// and out points, handles the end of the range (stop, loop, ping-pong, next
// playlist row, a replay of a shot that missed frames) and, after the frames
// were uploaded, publishes the playhead to the audio callback and the film
// threads. The accumulator and the pacing are the ones of
// playback/playback_clock.h; this file only drives them once per tick.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "playback/clock_helpers.h"
#include "playback/playback_outlets.h"
#include "playback/shot_wait.h"
#include "app/loop_state/playback_clock_state.h"

struct MainLoopState;

// The next frame after a ping-pong turn at the range end; flips `reverse`.
// An empty or one-frame range answers the smaller point and keeps direction.
int32_t PingPongTurn(int32_t in_point, int32_t out_point, bool& reverse);

// Whether the playhead moved 1 to 60 frames on in the play direction
// (modulo the frame count): playback, not a jump. False without a last frame.
bool WithinPlayAhead(int32_t current, int32_t last, int64_t frame_count, bool reverse);

// ---- The clock's own state and inputs ----

// Facts of this tick the clock reads (gathered by the clip-facts stretch).
struct ClockTickFacts {
    double tick_time = 0.0;
    double tick_delta = 0.0;
    int32_t interface_frame = 0;
    int64_t playable_count = 0;  // A's count, or the larger of A's and B's in A/B compare
    int32_t track_a_count = 0;
    bool track_a_movie = false;
    bool track_b_movie = false;
    bool track_a_frame_locked = false;
    int32_t fps_preset_index = 1;  // the current row's target_fps_idx
    double custom_fps = 0.0;
    bool metadata_a = false;  // the film threads' latches
    bool metadata_b = false;
    int32_t playlist_rows = 0;
    int32_t current_row = -1;
    std::string current_row_path;
    bool loop_toggle = false;
    bool dont_wait_incomplete_shots = false;
    bool preload_all_to_ram = true;
    bool realtime_playback = true;  // off: every frame is shown, the clip's rate gives way
    bool scrubbing = false;
    bool primary_released = false;  // the primary mouse button went up this tick
    int32_t track_b_offset = 0;
};

// The services of other areas the clock calls; the neighbouring rows come
// from the process's playlist. An empty member counts as "no": no hold,
// nothing cached, nothing to do.
struct ClockStepHooks {
    std::function<bool(bool playing, int32_t gate_result, int32_t current_frame)> start_of_play_buffer_hold;
    std::function<bool(bool playing, int32_t current_frame)> steps_playback_hold;
    std::function<bool(int32_t step_count, double& accumulator, double frame_duration)> steps_limit_advance;
    std::function<bool(double now, double fps)> follower_end_hold;
    std::function<bool(double now, double fps)> still_picture_end_hold;
    std::function<void(int32_t row)> load_playlist_item;  // not forced; starts a fresh ShotWait
    std::function<void(const std::string& how)> log_switch_shown;
    std::function<bool(int track, int32_t frame)> frame_cached_at_scale;  // layer 0, proxy scale in effect
    std::function<void()> drain_frame_requests;                          // in-flight entries too
    std::function<void(int32_t frame)> note_seek_timing_requested;
    std::function<void()> keep_cache_fill_of_track_b;
};

// Tick, after the decoded-frame intake and before the frame fetch and upload:
// frame rate, position save, gate, hold and the stepping of the playhead.
void AdvancePlaybackTick(MainLoopState& state, PlaybackClockStepState& clock, const ClockTickFacts& facts,
                         PlaybackOutlets& outlets, const ClockStepHooks& hooks);

// Tick, once the frame to show on track A is known: counts the frames a shot
// missed (or held) for the shot-wait decision.
void NoteShotWaitFrame(const MainLoopState& state, PlaybackClockStepState& clock, bool track_a_frame_locked,
                       int32_t frame_to_show, bool frame_ready);

// Tick, after the uploads: the jump check, publishing the playhead to the
// audio and the film threads, the scrub end and the request flush.
void PublishPlayheadAfterUpload(MainLoopState& state, PlaybackClockStepState& clock, const ClockTickFacts& facts,
                                PlaybackOutlets& outlets, const ClockStepHooks& hooks);
