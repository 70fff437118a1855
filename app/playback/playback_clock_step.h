#pragma once
// The playback clock's stretch of the tick: it decides whether playback may
// advance, steps the playhead by whole frames at the clip's rate inside the in
// and out points, handles the end of the range (stop, loop, ping-pong, next
// playlist row, a replay of a shot that missed frames) and, after the frames
// were uploaded, publishes the playhead to the audio callback and the film
// threads. The accumulator and the pacing are the ones of
// playback/transport/playback_clock.h; this file only drives them once per tick.
#include <atomic>
#include <cstdint>
#include <string>

#include "app/playback/still_hold.h"
#include "app/shared_state/session/driver_following.h"
#include "playback/transport/clock_helpers.h"
#include "playback/transport/playback_outlets.h"
#include "playback/transport/shot_wait.h"
#include "app/playback/playback_clock_state.h"

struct MainLoopState;
class RamCacheAccess;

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
    std::string key_path_a;  // the clips' cache keys, for the frames held at the scale in effect
    std::string key_path_b;
    bool loop_toggle = false;
    bool dont_wait_incomplete_shots = false;
    bool preload_all_to_ram = true;
    bool realtime_playback = true;  // off: every frame is shown, the clip's rate gives way
    bool one_step_a_tick = false;   // the Steps grid plays: it never catches up by several frames
    bool scrubbing = false;
    bool primary_released = false;  // the primary mouse button went up this tick
    int32_t track_b_offset = 0;
};

// The holds that may keep the playhead on the end of its range instead of
// wrapping or moving on: a session follower waits for its driver, a still
// picture shows for its seconds. Asked only when a step would leave the range.
struct RangeEndHolds {
    DriverFollowHold& follow;
    bool following = false;  // this seat follows a driver and is not the driver
    StillHoldState& still;
    StillHoldInputs still_inputs;  // its time and rate are the clock's
};

// Tick, after the decoded-frame intake and before the frame fetch and upload:
// frame rate, position save, the row switch's transition time-out, the
// wait-for-cache gate and the wait for the first picture of a clip that came
// on screen. True when the transition was given up this tick (the caller logs
// the switch as shown).
bool GatePlaybackTick(MainLoopState& state, PlaybackClockStepState& clock, const ClockTickFacts& facts,
                      PlaybackOutlets& outlets);

// Whether the gate or the first picture's wait keeps the clock still this tick.
bool ClockWaits(const PlaybackClockStepState& clock);

// Tick, right after the gate, once the holds of the start of play were asked
// (`hold`): the stepping of the playhead. Returns the playlist row playback
// moves on to (load it not forced: it starts a fresh ShotWait), or -1.
int32_t StepPlaybackTick(MainLoopState& state, PlaybackClockStepState& clock, const ClockTickFacts& facts,
                         PlaybackOutlets& outlets, bool hold, RangeEndHolds& end_holds);

// Tick, once the frame to show on track A is known: counts the frames a shot
// missed (or held) for the shot-wait decision.
void NoteShotWaitFrame(const MainLoopState& state, PlaybackClockStepState& clock, bool track_a_frame_locked,
                       int32_t frame_to_show, bool frame_ready);

// Tick, after the uploads: the jump check, publishing the playhead to the
// audio and the film threads, the scrub end and the request flush. While
// scrubbing, a jump to a frame `cache` holds at the scale in effect does not
// make the film thread seek.
void PublishPlayheadAfterUpload(MainLoopState& state, PlaybackClockStepState& clock, const ClockTickFacts& facts,
                                PlaybackOutlets& outlets, const RamCacheAccess& cache);
