#pragma once
// Diagnostics of the clip switch: the log text written when the wait-for-cache
// gate holds playback, and the time stamps of the switch's phases.
#include <array>
#include <functional>
#include <mutex>
#include <string>

// "[PlaybackLoop] Wait-for-cache gate has held Play for N ms: <which latch is
// down>; the playhead stays put until the latch rises or the 3 s guard gives up."
std::string WaitForCacheGateText(bool switch_probe_waiting, bool latch_b_up, bool ab_mode, double held_seconds);

// The phases of one clip switch, one record for the process.
struct ClipSwitchPhases {
    static constexpr int kPhaseCount = 7;
    double start = -1.0;
    std::array<double, kPhaseCount> times{-1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0};  // negative until reached
    int last_phase = -1;
};

// Stamps a phase (0 to 6; others are ignored) with the window system's clock
// unless it was stamped already, and makes it the last phase reached. Phase 0
// also stamps phase 1 with the same time.
void MarkClipSwitchPhase(int phase);

// A copy of the record, and its reset at the start of a switch (with its start time).
ClipSwitchPhases ClipSwitchPhasesNow();
void BeginClipSwitchPhases(double start);

// The window system's clock in seconds, installed by the window code; the
// steady clock of SecondsSinceStart until then.
void SetClipSwitchClock(std::function<double()> clock);
