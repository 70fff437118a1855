#pragma once
// Carries out a pending row switch: the
// clip on track A is replaced by the incoming media and the per-clip state of
// the player is reset, or restored from the playlist row. A switch is asked
// for by the row loader (switch state 2) and carried out here once the new
// clip's probe has landed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shared/incoming_media.h"
#include "app/shared/main_loop_state.h"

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
    bool keep_track_b = false;        // B is pinned: the switch leaves it
    // B's source when the switch was asked: a B put on while the new clip
    // loads belongs to the new clip and is kept too.
    std::string track_b_source_at_ask;
    double switch_start_time = 0.0;   // seconds since start; 0 none (set by the row loader)
    int32_t last_switch_row = -1;
    std::string last_pinned_b_switch;  // "kept" or "cleared" after a switch
    // The frame-rate choice of the shown clip (copied from the row).
    int32_t fps_preset_index = 1;
    double custom_fps = 0.0;
};

// What the swap asks of the threads a test must cut: the probes', the film
// threads' and track B's loads, and the clock. The current row and its saved
// settings are read from the process's playlist. Empty members do nothing
// (and answer no or none).
struct MediaSwitchHooks {
    // Probes: lands finished probes and clears the state's switch-probe flag
    // when the pending switch's probe is among them.
    std::function<void(MainLoopState& state)> apply_clip_probe_results;

    // Track B.
    std::function<bool()> track_b_has_source;
    std::function<std::string()> track_b_source;
    // B's clip, pin, cached frames and strip textures. A kept B keeps its
    // layer and frames through the switch; the row switch and the clock's
    // jump check seek it with A.
    std::function<void()> clear_track_b;

    std::function<void(const IncomingMedia& media, int32_t row)> load_incoming_on_track_a;

    std::function<double()> seconds_since_start;
};

// A play or pause that a script asks while a switch still waits wins over the
// switch's own rule (start playing after a launch with files, else stop on
// the new clip's first frame): the swap leaves the state the script asked for.
void KeepCommandedPlayingThroughSwitch(const MainLoopState& state, MediaSwitchState& media, bool playing);
// While a row switch is pending, the frame the swap lands on.
void KeepFollowedFrameThroughSwitch(const MainLoopState& state, MediaSwitchState& media, int32_t frame);

// Tick, right after the frame-change events and the pending drop: lands the
// probes and, when a row switch waits and its probe has landed, swaps the
// media on track A.
void RunMediaSwitchStep(MainLoopState& state, MediaSwitchState& media, PlaybackOutlets& outlets,
                        const MediaSwitchHooks& hooks);

// The media swap alone (part of RunMediaSwitchStep): runs only while a row
// switch is pending and its probe has landed.
void SwapMediaOnTrackA(MainLoopState& state, MediaSwitchState& media, PlaybackOutlets& outlets,
                       const MediaSwitchHooks& hooks);

// "[Switch] viewport shown after N ms via how", N the whole milliseconds
// since the switch began; "" when no switch is pending (start at or below 0).
std::string ViewportShownLine(double switch_start, double now, const std::string& how);
// Logs that line and clears the switch's start time (seconds since start).
void LogViewportShown(MediaSwitchState& media, double now, const std::string& how);
// Takes a pending layer change of track A and, when no switch is being timed,
// times the switch from it. False when no layer change was waiting.
bool TimeSwitchFromLayerChange(MediaSwitchState& media);
