#pragma once
// When each phase of one main-loop turn was first entered, for the slow-turn report.
#include <array>

inline constexpr int kTurnPhaseCount = 7;

struct TurnPhaseRecord {
    std::array<double, kTurnPhaseCount> entered{-1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0};  // -1: not yet
    int current = -1;
};

// The phase names, in order ("swap", "loop top (DwmFlush, events, IPC)", ...).
const std::array<const char*, kTurnPhaseCount>& TurnPhaseNames();

// Stamps `phase` (0 to 6; others do nothing) when not yet stamped and makes it
// current; entering phase 0 also enters phase 1.
void MarkTurnPhase(TurnPhaseRecord& record, int phase, double time);
