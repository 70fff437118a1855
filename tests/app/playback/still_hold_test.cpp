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

}  // namespace
