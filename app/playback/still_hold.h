#pragma once
// The hold of a still picture at the end of its range: under continuous
// playback a one-picture clip stays on screen for the "still_seconds"
// preference before the next clip plays; for a session follower or without
// continuous playback it stays until something else moves the playhead.
// Main thread.
#include <cstdint>

struct StillHoldInputs {
    double now = 0.0;  // seconds
    double fps = 24.0;
    int32_t row = -1;         // the current playlist row
    bool still = false;       // track A shows a one-file image sequence, compare off
    bool follower = false;    // in a session that this seat follows
    bool continuous = false;  // continuous playback is on
    int32_t still_seconds = 0;
};

struct StillHoldState {
    int32_t row = -1;
    double start = 0.0;
    double last_call = -1.0;
};

// True while the playhead must stay at the end this tick. A pause longer than
// the gap between two ticks (1.5 frames, at least 0.25 s) starts the hold anew.
bool HoldStillAtEnd(StillHoldState& hold, const StillHoldInputs& inputs);
