#pragma once
// Carries out a pending row switch: the
// clip on track A is replaced by the incoming media and the per-clip state of
// the player is reset, or restored from the playlist row. A switch is asked
// for by the row loader (switch state 2) and carried out here once the new
// clip's probe has landed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/shared_state/incoming_media.h"
#include "app/shared_state/main_loop_state.h"

struct PlaybackOutlets;

// Main-thread state of the media switch besides MainLoopState's.
struct MediaSwitchState {
    IncomingMedia incoming;
    // Set by whoever asks for the new clip to play at once (a launch with
    // files and start_playback_on_open); the swap takes it.
    bool play_after_switch = false;
    // The frame a followed driver is on, given while the new clip loads: the
    // swap shows it instead of the first frame (-1 none).
    int32_t frame_after_switch = -1;
    bool keep_track_b = false;  // B is pinned: the switch leaves it
    // B's source when the switch was asked: a B put on while the new clip
    // loads belongs to the new clip and is kept too.
    std::string track_b_source_at_ask;
    double switch_start_time = 0.0;    // seconds since start; 0 none (set by the row loader)
    std::string last_pinned_b_switch;  // "kept" or "cleared" after a switch
    // The frame-rate choice of the shown clip (copied from the row).
    int32_t fps_preset_index = 1;
    double custom_fps = 0.0;
};

// Track B as the swap finds it: B's source is kept when it is pinned or was
// put on while the new clip loaded.
struct TrackBAtSwap {
    bool has_source = false;
    std::string source;
};

// What a swap leaves for the tracks to do, in this order: B's clip, pin,
// cached frames and strip textures go (a kept B keeps its layer and frames;
// the row switch and the clock's jump check seek it with A), then the
// incoming media goes on track A for `row`.
struct MediaSwap {
    bool swapped = false;
    bool clear_track_b = false;
    int32_t row = -1;
};

// A play or pause that a script asks while a switch still waits wins over the
// switch's own rule (start playing after a launch with files, else stop on
// the new clip's first frame): the swap leaves the state the script asked for.
void KeepCommandedPlayingThroughSwitch(const MainLoopState& state, MediaSwitchState& media, bool playing);
// While a row switch is pending, the frame the swap lands on.
void KeepFollowedFrameThroughSwitch(const MainLoopState& state, MediaSwitchState& media, int32_t frame);

// Whether a row switch is pending and its probe has landed.
bool MediaSwapDue(const MainLoopState& state);

// Tick, right after the frame-change events, the pending drop and the landing
// of the probes: when a swap is due, resets the per-clip state of track A, or
// restores it from the new row, and returns what the tracks must do;
// `now` is seconds since start.
MediaSwap SwapMediaOnTrackA(MainLoopState& state, MediaSwitchState& media, PlaybackOutlets& outlets,
                            const TrackBAtSwap& track_b, double now);

// Without compare, the viewer shows A alone. Each tick, after the swap's asks.
void ShowTrackAAloneWithoutCompare(MainLoopState& state);

// "[Switch] viewport shown after N ms via how", N the whole milliseconds
// since the switch began; "" when no switch is pending (start at or below 0).
std::string ViewportShownLine(double switch_start, double now, const std::string& how);
// Logs that line and clears the switch's start time (seconds since start).
void LogViewportShown(MediaSwitchState& media, double now, const std::string& how);
// Takes a pending layer change of track A and, when no switch is being timed,
// times the switch from it. False when no layer change was waiting.
bool TimeSwitchFromLayerChange(MediaSwitchState& media);
