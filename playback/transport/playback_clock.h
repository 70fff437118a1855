#pragma once
// One step of the playback clock's frame-time accumulator, with the pacing
// that holds it back while frames are still being decoded.
#include <atomic>
#include <cstdint>

#include "playback/transport/playback_pacing.h"

// Kept by the main loop between its ticks.
struct PlaybackClock {
    int32_t last_interface_frame = -2;  // the interface frame of the previous step
    PacingState pacing;
};

// The new accumulator: the old one plus `elapsed`, capped while the clock
// waits for frames. The pacing restarts unless the interface frame is the
// previous step's or the one after it (a tick without a step starts a new
// wait). When the pacing capped the time, `stalled` is raised; it is never
// lowered here (the main loop lowers it when it steps a frame). Main thread.
double AdvancePlaybackClock(PlaybackClock& clock, int32_t interface_frame, std::atomic<bool>& stalled,
                            double accumulator, double elapsed, double now, double fps, int32_t playhead_frame,
                            int32_t shown_frame, int32_t frame_count, const PacingRange& range, bool wait_wanted);
