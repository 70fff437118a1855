#pragma once
// When each phase of one main-loop turn was first entered, and the
// "[SlowTurn]" line that breaks a slow turn into those phases. Main thread.
#include <array>
#include <cstdint>
#include <string>

inline constexpr int kTurnPhaseCount = 7;

struct TurnPhaseTimes {
    double turn_start = -1.0;  // window-clock seconds; -1 before the first turn
    std::array<double, kTurnPhaseCount> entered{-1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0};  // -1: not yet
    int current = -1;  // the last phase entered; -1 none
    int32_t drained_frames = 0;
    int32_t notices_taken = 0;  // frame notices the drain took so far
    int32_t ring_textures_created = 0;
    int64_t ring_bytes_created = 0;
};

// A phase's name; "?" for an index outside 0..6.
const char* TurnPhaseName(int phase);

// Stamps `phase` (0 to 6; others do nothing) when not yet stamped and makes it
// current; entering phase 0 also enters phase 1.
void MarkTurnPhase(TurnPhaseTimes& record, int phase, double time);

// The "[SlowTurn]" line of the turn that ends at `now`, or "" when the turn
// was busy for 0.25 s or less (the time waited for events does not count).
std::string FormatSlowTurnLine(const TurnPhaseTimes& record, double now, double waited, bool playing, int32_t frame);

// A new turn starts at `now`: nothing entered, the counters at 0.
void ResetTurnPhases(TurnPhaseTimes& record, double now);

// The record of the player's main loop.
TurnPhaseTimes& LoopTurnPhases();
