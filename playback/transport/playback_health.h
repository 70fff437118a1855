#pragma once
// How well playback keeps time, judged once per turn of the main loop just
// before the swap: every frame that falls due on the playback clock is counted
// once, on time or late (frames the clock steps over are late and missed), the
// longest busy turn of the last 10 s is kept, and the lateness a frame may
// have and still count as on time follows the display and the clip rate.
// This system cannot read the compositor's timing, so a frame is judged in
// the turn it appears. Main thread only.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "media/cache/event_windows.h"

// One turn as the main loop saw it.
struct PlaybackTurn {
    double now = 0.0;            // interface clock, seconds
    double waited = 0.0;         // seconds the turn slept waiting for events
    bool counting = false;       // playing a clip, no switch or wait holding the clock
    int32_t steps = 0;           // frames the clock advanced this turn
    int32_t target = 0;          // the clock's frame now
    double lateness = 0.0;       // seconds the clock frame has already been due
    bool shown_playing = false;  // the picture on screen is the playing clip's
    int32_t on_screen = -1;      // frame on screen; -1 for none
    bool on_screen_valid = false;
    double clip_rate = 0.0;     // frames a second; unknown when not above 0
    double refresh_rate = 0.0;  // the monitor's rate as read; unknown when 1 or less
    int64_t skipped_total = 0;  // the skipped-frame tally with its pending skip
};

struct PlaybackHealth {
    int64_t frames_due = 0;
    int64_t frames_on_time = 0;
    int64_t late_frames = 0;        // includes the frames the clock stepped over
    int64_t frames_missed = 0;      // never on screen
    int64_t lost_frames = 0;        // the skipped-frame tally
    int64_t iterations_missed = 0;  // playing turns without the due frame on screen
    int32_t due_frame = -1;
    bool settled = true;
    bool late_counted = false;
    TimedSampleRing longest{10.0, {}};  // (time, busy seconds), busy decreasing
    EventWindow shown{1.0, {}};         // times a new frame of the playing clip reached the screen
    EventWindow missed{2.0, {}};        // times frames were missed
    double last_turn_time = -1.0;
    int32_t last_shown_frame = -1;
    int32_t display_hz = 60;
    double late_tolerance = 0.025;  // seconds
};

void UpdatePlaybackHealth(PlaybackHealth& health, const PlaybackTurn& turn);

// The longest busy turn within the last 10 s at `now`, in milliseconds.
double LongestTurnMs(PlaybackHealth& health, double now);

// The "playback" keys of the health report (merged into the object given).
void WritePlaybackHealthKeys(PlaybackHealth& health, double now, nlohmann::json& playback);

// Milliseconds rounded to tenths; null for a negative (never happened) time.
nlohmann::json JsonTenths(double ms);

// The process's record.
PlaybackHealth& ThePlaybackHealth();
