#include <gtest/gtest.h>

#include <atomic>

#include "playback/transport/playback_clock.h"

namespace {

// 24 fps, a 100-frame clip, the playhead on the frame shown.
double Step(PlaybackClock& clock, int32_t interface_frame, std::atomic<bool>& stalled, int32_t shown, double elapsed) {
    return AdvancePlaybackClock(clock, interface_frame, stalled, 0.0, elapsed, 100.0, 24.0, 10, shown, 100,
                                PacingRange{}, true);
}

TEST(PlaybackClockTest, CapsWhileWaitingAndRaisesTheStallFlag) {
    PlaybackClock clock;
    std::atomic<bool> stalled{false};
    // The first step starts a wait: two seconds are cut to the one second of frames.
    EXPECT_DOUBLE_EQ(Step(clock, 0, stalled, 10, 2.0), 1.0);
    EXPECT_TRUE(stalled.load());

    // A new frame on screen in the next interface frame ends the wait.
    stalled = false;
    EXPECT_DOUBLE_EQ(Step(clock, 1, stalled, 11, 2.0), 2.0);
    EXPECT_FALSE(stalled.load());
    // The same interface frame again is no restart either.
    EXPECT_DOUBLE_EQ(Step(clock, 1, stalled, 11, 2.0), 2.0);

    // Skipping interface frames (a tick without a step) starts a new wait.
    EXPECT_DOUBLE_EQ(Step(clock, 5, stalled, 11, 2.0), 1.0);
    EXPECT_TRUE(stalled.load());
    EXPECT_EQ(clock.last_interface_frame, 5);
}

}  // namespace
