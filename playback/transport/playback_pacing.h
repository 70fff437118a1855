#pragma once
// Pacing of the playback clock while it waits for frames that are not decoded
// yet. The clock adds the wall time since its last step to a frame-time
// accumulator and steps whole frames out of it; left alone during a wait the
// accumulator would run the playhead ahead of the picture and then make it
// jump. Capped here, the playhead stays within about one second of frames of
// the frame on screen, and the wait is given up after 3 s.
#include <cstdint>

// One process-wide record kept by the playback clock.
struct PacingState {
    bool active = false;          // a wait is being paced
    bool capped = false;          // the last call capped the accumulator (the caller raises its stall flag)
    int32_t shown_frame = -1;     // the frame on screen when the wait began
    int32_t playhead_frame = -1;  // the playhead frame when the wait began
    double start_time = 0.0;      // window-clock seconds at which the wait began
};

// The direction of play and the in/out range the playhead moves in.
struct PacingRange {
    bool reverse = false;
    int32_t in_point = 0;
    int32_t out_point = -1;  // -1: the last frame
};

// The new accumulator, in seconds. `restart`: the interface frame counter did
// not advance by 0 or 1 since the last call; `waiting`: the caller's decision
// that playback waits for frames; `shown_frame` is -1 while nothing was
// drawn. Accumulator, elapsed and now are seconds.
double PacePlaybackAccumulator(PacingState& state, bool restart, bool waiting, int32_t shown_frame,
                               int32_t playhead_frame, int32_t clip_frame_count, const PacingRange& range,
                               double accumulator, double elapsed, double fps, double now);
