// The hold of a still picture at the end of its range.
#include <gtest/gtest.h>

#include "app/playback/still_hold.h"

namespace {

TEST(StillHold, AStillWaitsItsSecondsUnderContinuousPlaybackAndAPauseRestartsThem) {
    StillHoldState hold;
    StillHoldInputs in;
    in.still = true;
    in.continuous = true;
    in.still_seconds = 3;
    in.row = 2;
    double t = 10.0;
    for (; t < 12.9; t += 0.04) {
        in.now = t;
        ASSERT_TRUE(HoldStillAtEnd(hold, in)) << t;
    }
    in.now = 13.01;
    EXPECT_FALSE(HoldStillAtEnd(hold, in));
    in.now = 13.5;  // a pause of more than 0.25 s
    EXPECT_TRUE(HoldStillAtEnd(hold, in));
    in.follower = true;
    in.now = 30.0;
    EXPECT_TRUE(HoldStillAtEnd(hold, in));
    in.still = false;
    EXPECT_FALSE(HoldStillAtEnd(hold, in));
}

TEST(FollowerEndHold, HoldsAFollowerHalfASecondAndStartsAnewAfterAGap) {
    FollowerHoldState hold;
    EXPECT_FALSE(FollowerEndHold(hold, false, 1.0, 24.0));
    double t = 1.0;
    for (; t < 1.49; t += 0.04) ASSERT_TRUE(FollowerEndHold(hold, true, t, 24.0)) << t;
    EXPECT_FALSE(FollowerEndHold(hold, true, 1.52, 24.0));
    // A gap longer than max(1.5 / 24, 0.25) s holds again.
    EXPECT_TRUE(FollowerEndHold(hold, true, 1.80, 24.0));
    // At 2 fps the gap is 0.75 s: a call 0.5 s later keeps the running hold.
    EXPECT_FALSE(FollowerEndHold(hold, true, 2.40, 2.0));
    // Leaving the follow clears it.
    EXPECT_FALSE(FollowerEndHold(hold, false, 2.5, 24.0));
    EXPECT_TRUE(FollowerEndHold(hold, true, 2.6, 24.0));
}

}  // namespace
