#include "app/shared_state/session/driver_following.h"

#include <gtest/gtest.h>

namespace {

TEST(DriverFollowing, HoldWindowIsOneAndAHalfFramesAtLeastAQuarterSecond) {
    EXPECT_DOUBLE_EQ(DriverHoldWindow(24.0), 0.25);
    EXPECT_DOUBLE_EQ(DriverHoldWindow(4.0), 0.375);
    EXPECT_DOUBLE_EQ(DriverHoldWindow(0.0), 0.25);
}

TEST(DriverFollowing, RangeEndHoldLapsesAfterHalfASecond) {
    DriverFollowHold hold;
    EXPECT_FALSE(HoldAtRangeEndForDriver(hold, false, 0.0, 24.0));
    EXPECT_LT(hold.hold_start, 0.0);

    EXPECT_TRUE(HoldAtRangeEndForDriver(hold, true, 1.0, 24.0));
    EXPECT_TRUE(HoldAtRangeEndForDriver(hold, true, 1.2, 24.0));
    EXPECT_TRUE(HoldAtRangeEndForDriver(hold, true, 1.4, 24.0));
    EXPECT_FALSE(HoldAtRangeEndForDriver(hold, true, 1.5, 24.0));  // the clock wraps by itself
    // A gap longer than the window starts a new hold.
    EXPECT_TRUE(HoldAtRangeEndForDriver(hold, true, 1.8, 24.0));
    EXPECT_DOUBLE_EQ(hold.hold_start, 1.8);
    EXPECT_EQ(hold.holds_begun, 2);
    // At 2 fps the window is 0.75 s: a call 0.6 s later keeps the running hold, now too old.
    EXPECT_FALSE(HoldAtRangeEndForDriver(hold, true, 2.4, 2.0));
    EXPECT_DOUBLE_EQ(hold.hold_start, 1.8);
    EXPECT_FALSE(HoldAtRangeEndForDriver(hold, false, 2.5, 24.0));
    EXPECT_LT(hold.hold_start, 0.0);
}

TEST(DriverFollowing, JumpsOnlyWhenPausedFarOffOrTheDriverWrapped) {
    struct Case {
        const char* what;
        bool playing;
        bool reverse;
        int32_t local;
        int32_t driver;
        bool jump;
        int32_t frame;
    };
    const Case cases[] = {
        {"1 behind a playing driver", true, false, 50, 51, false, 50},
        {"2 off is within tolerance", true, false, 50, 48, false, 50},
        {"3 behind", true, false, 50, 53, true, 53},
        {"paused always follows", false, false, 50, 50, true, 50},
        {"negative driver frame becomes 0", false, false, 5, -4, true, 0},
        {"3 ahead in reverse", true, true, 50, 47, true, 47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DriverFollowHold hold;
        const DriverFollowStep step =
            FollowDriverFrame(hold, 0.0, c.local, c.playing, c.reverse, c.driver, 0, 1, false);
        EXPECT_EQ(step.jump, c.jump);
        EXPECT_EQ(step.frame, c.frame);
        EXPECT_EQ(step.wake_movie_thread, c.jump);  // without whole clips in RAM every jump wakes it
    }
}

TEST(DriverFollowing, AGuestHoldingAtTheOutPointTakesTheDriversWrap) {
    DriverFollowHold hold;
    ASSERT_TRUE(HoldAtRangeEndForDriver(hold, true, 5.0, 24.0));
    // The driver wrapped to frame 1, within the tolerance of nothing: it is
    // behind the guest while the guest holds, so the guest jumps.
    DriverFollowStep step = FollowDriverFrame(hold, 5.1, 99, true, false, 1, 0, 2, true);
    EXPECT_TRUE(step.jump);
    EXPECT_EQ(step.frame, 1);
    EXPECT_FALSE(step.wake_movie_thread);  // whole clips in RAM: the wrap finds its frames cached
    EXPECT_LT(hold.hold_start, 0.0);

    // Loop mode 1 back to the in point, forward, whole clips in RAM: no wake.
    ASSERT_TRUE(HoldAtRangeEndForDriver(hold, true, 6.0, 24.0));
    step = FollowDriverFrame(hold, 6.05, 99, true, false, 10, 10, 1, true);
    EXPECT_TRUE(step.jump);
    EXPECT_FALSE(step.wake_movie_thread);
    // Without whole clips in RAM the movie thread is woken.
    ASSERT_TRUE(HoldAtRangeEndForDriver(hold, true, 7.0, 24.0));
    step = FollowDriverFrame(hold, 7.05, 99, true, false, 10, 10, 1, false);
    EXPECT_TRUE(step.jump);
    EXPECT_TRUE(step.wake_movie_thread);
    // A hold whose window passed no longer counts: a near frame does not jump.
    ASSERT_TRUE(HoldAtRangeEndForDriver(hold, true, 8.0, 24.0));
    step = FollowDriverFrame(hold, 9.0, 99, true, false, 98, 0, 1, true);
    EXPECT_FALSE(step.jump);
}

TEST(DriverFollowing, FlipFrameOnlyWhenBothPlayInOppositeDirections) {
    EXPECT_EQ(DriverFlipFrame(true, false, true, true, 40), 40);
    EXPECT_EQ(DriverFlipFrame(true, true, true, false, -3), -1);
    EXPECT_EQ(DriverFlipFrame(true, false, true, false, 40), -1);
    EXPECT_EQ(DriverFlipFrame(false, false, true, true, 40), -1);
    EXPECT_EQ(DriverFlipFrame(true, false, false, true, 40), -1);
}

}  // namespace
