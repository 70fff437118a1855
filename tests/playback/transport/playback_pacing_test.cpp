#include <gtest/gtest.h>

#include "playback/transport/frames_ahead.h"
#include "playback/transport/playback_pacing.h"

namespace {

TEST(FramesAheadInRangeTest, DistancesWrapInsideTheRange) {
    struct Case {
        int32_t count, from, to;
        bool reverse;
        int32_t in, out, ahead;
    };
    const Case cases[] = {
        {100, 10, 20, false, 0, -1, 10},   {100, 20, 10, false, 0, -1, 90},  // wraps round the whole clip
        {100, 20, 10, true, 0, -1, 10},                                      // backward
        {100, 45, 15, false, 10, 49, 10},                                    // wraps inside 10..49
        {100, 15, 45, true, 10, 49, 10},   {100, 5, 20, false, 10, 49, 15},  // `from` outside the range: the whole clip
        {100, 30, 5, false, 10, 49, -1},                                     // `to` outside the range
        {100, 30, 20, false, 60, 40, 90},                                    // inverted range: the whole clip
        {100, 30, 40, false, -5, 500, 10},                                   // in and out outside the clip: its ends
        {100, 0, 100, false, 0, -1, -1},                                     // `to` outside the clip
        {0, 0, 0, false, 0, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FramesAheadInRange(c.count, c.from, c.to, c.reverse, c.in, c.out), c.ahead)
            << c.from << " -> " << c.to << (c.reverse ? " reverse" : "") << " in " << c.in << " out " << c.out;
    }
}

class PacingTest : public ::testing::Test {
protected:
    // One call of the clock's step; a 1000-frame clip played forward over its whole length.
    double Pace(bool restart, bool waiting, int32_t shown, int32_t playhead, double accumulator, double elapsed,
                double fps, double now, PacingRange range = {}) {
        return PacePlaybackAccumulator(state_, restart, waiting, shown, playhead, 1000, range, accumulator, elapsed,
                                       fps, now);
    }
    PacingState state_;
};

TEST_F(PacingTest, WaitingCapsThePlayheadAboutOneSecondAheadOfTheScreen) {
    // Playhead 10 frames ahead at 24 fps: 14 more frames are allowed.
    EXPECT_DOUBLE_EQ(Pace(true, true, 100, 110, 0.5, 0.1, 24.0, 10.0), 14.0 / 24.0);
    EXPECT_TRUE(state_.capped);
    EXPECT_TRUE(state_.active);
    // Below the limit the accumulator grows as usual.
    EXPECT_DOUBLE_EQ(Pace(false, true, 100, 110, 0.2, 0.1, 24.0, 10.1), 0.2 + 0.1);
    EXPECT_FALSE(state_.capped);

    // 23.976 fps still counts 24 frames to the second.
    PacingState other;
    EXPECT_DOUBLE_EQ(PacePlaybackAccumulator(other, true, true, 100, 110, 1000, {}, 0.9, 0.1, 23.976, 5.0),
                     14.0 / 23.976);

    // Reverse play: 10 frames ahead going backward.
    PacingState reverse;
    EXPECT_DOUBLE_EQ(PacePlaybackAccumulator(reverse, true, true, 100, 90, 1000, {true, 0, -1}, 0.9, 0.1, 24.0, 5.0),
                     14.0 / 24.0);
}

TEST_F(PacingTest, TheWaitEndsWithANewFrameAfterThreeSecondsOrWhenNoLongerWaiting) {
    Pace(true, true, 100, 110, 0.5, 0.1, 24.0, 10.0);
    EXPECT_DOUBLE_EQ(Pace(false, true, 101, 112, 0.5, 0.25, 24.0, 10.3), 0.75);  // frame 101 reached the screen
    EXPECT_FALSE(state_.active);
    EXPECT_FALSE(state_.capped);
    EXPECT_DOUBLE_EQ(Pace(false, true, 101, 140, 2.0, 0.1, 24.0, 10.4), 2.1);  // not pacing any more

    Pace(true, true, 100, 110, 0.5, 0.1, 24.0, 20.0);
    EXPECT_DOUBLE_EQ(Pace(false, true, 100, 110, 0.5, 0.1, 24.0, 22.9), 14.0 / 24.0);  // still missing: capped
    EXPECT_DOUBLE_EQ(Pace(false, true, 100, 110, 0.5, 0.1, 24.0, 23.1), 0.6);          // 3 s since the wait began
    EXPECT_FALSE(state_.active);

    Pace(true, true, 100, 110, 0.5, 0.1, 24.0, 30.0);
    EXPECT_DOUBLE_EQ(Pace(false, false, 100, 110, 0.5, 0.1, 24.0, 30.1), 0.6);
    EXPECT_FALSE(state_.active);
}

TEST_F(PacingTest, NothingOnScreenMeasuresFromThePlayheadAtTheRestart) {
    Pace(true, true, -1, 50, 0.0, 0.0, 24.0, 1.0);
    // The playhead ran 30 frames past where the wait began: no allowance left.
    EXPECT_DOUBLE_EQ(Pace(false, true, -1, 80, 0.4, 0.1, 24.0, 1.5), 0.0);
    EXPECT_TRUE(state_.capped);
    // 20 frames past: 4 frames remain.
    EXPECT_DOUBLE_EQ(Pace(false, true, -1, 70, 0.4, 0.1, 24.0, 1.6), 4.0 / 24.0);
}

TEST_F(PacingTest, APlayheadBehindTheScreenIsNotHeldBack) {
    // Five frames behind reads as 995 ahead going forward, but 5 back is closer.
    EXPECT_DOUBLE_EQ(Pace(true, true, 50, 45, 0.9, 0.05, 24.0, 1.0), 0.95);
    EXPECT_FALSE(state_.capped);
    // Without a rate there is nothing to pace.
    EXPECT_DOUBLE_EQ(Pace(true, true, 100, 200, 3.0, 0.5, 0.0, 2.0), 3.5);
}

}  // namespace
