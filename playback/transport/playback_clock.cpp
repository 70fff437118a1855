/*
 * Detects a break in the run of interface frames, passes that to the pacing as a restart, and
 * raises the stall flag when the pacing capped the time.
 */
#include "playback/transport/playback_clock.h"

double AdvancePlaybackClock(PlaybackClock& clock, int32_t interface_frame, std::atomic<bool>& stalled,
                            double accumulator, double elapsed, double now, double fps, int32_t playhead_frame,
                            int32_t shown_frame, int32_t frame_count, const PacingRange& range, bool wait_wanted) {
    // Widened so the frame after INT32_MAX does not overflow.
    const int64_t previous = clock.last_interface_frame;
    // The initial -2 makes frame 0 a restart, because the frame after -2 is -1. A second step
    // within the same interface frame is no restart.
    const bool restart = interface_frame != previous && interface_frame != previous + 1;
    clock.last_interface_frame = interface_frame;
    const double result = PacePlaybackAccumulator(clock.pacing, restart, wait_wanted, shown_frame, playhead_frame,
                                                  frame_count, range, accumulator, elapsed, fps, now);
    if (clock.pacing.capped) stalled.exchange(true);
    return result;
}
