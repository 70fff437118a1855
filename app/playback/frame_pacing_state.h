#pragma once
// What the pacing of presented frames keeps between frames.
#include <cstdint>

// Main thread only.
struct FramePacingState {
    double refresh_rate = 0.0;          // as last read; 0 or less while never read
    double last_refresh_read = -1.0e9;  // window-clock seconds
    double frame_budget = 1.0 / 60.0;   // seconds, as last worked out
    double last_present = -1.0;         // window-clock seconds of the last swap; -1 none
    // Swaps in a row that waited for the display; the own timer runs below kWaitingSwapsToLeaveTimer.
    int32_t waiting_swaps = 0;

    // Presentation statistics of playing frames.
    uint64_t frames_shown = 0;
    uint64_t frames_repeated = 0;  // the same clip frame presented again
    uint64_t frames_dropped = 0;   // clip frames skipped between two presents
    int32_t last_presented_frame = -1;
};
