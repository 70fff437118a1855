/*
 * Checks when the laser position is sent to others, with clock times passed in by hand so that
 * nothing waits. The throttle remembers its last send, so the calls within a test build on one
 * another and their order matters.
 */
#include "review/annotations/laser_send.h"

#include <gtest/gtest.h>

namespace {

TEST(LaserSend, HoveringSendsOnMovesAtMostEvery30msAndStillEvery300ms) {
    LaserSendThrottle send;
    EXPECT_EQ(send.Step(false, false, true, 1.00, 0.5f, 0.5f), LaserSend::kShown);
    EXPECT_EQ(send.Step(false, false, true, 1.01, 0.6f, 0.5f), LaserSend::kNothing) << "within 0.03 s";
    EXPECT_EQ(send.Step(false, false, true, 1.04, 0.6f, 0.5f), LaserSend::kShown) << "moved";
    // Only 0.16 s have passed since the send at 1.04 and the position is the same, so nothing goes
    // out. The next send falls due at 1.34, which the call at 1.35 meets.
    EXPECT_EQ(send.Step(false, false, true, 1.20, 0.6f, 0.5f), LaserSend::kNothing) << "still";
    EXPECT_DOUBLE_EQ(send.NextDue(), 1.04 + 0.3);
    EXPECT_EQ(send.Step(false, false, true, 1.35, 0.6f, 0.5f), LaserSend::kShown) << "the keep-alive";
    EXPECT_EQ(send.Step(false, false, false, 1.40, 0.6f, 0.5f), LaserSend::kEnded) << "off the picture";
    // The end is reported once. After that nothing is due, which NextDue shows as -1.
    EXPECT_EQ(send.Step(false, false, false, 1.50, 0.6f, 0.5f), LaserSend::kNothing);
    EXPECT_DOUBLE_EQ(send.NextDue(), -1.0);
}

TEST(LaserSend, APressSendsEvery30msButAPressMadeElsewhereEndsThePointer) {
    LaserSendThrottle send;
    EXPECT_EQ(send.Step(true, true, true, 1.00, 0.5f, 0.5f), LaserSend::kShown);
    // While pressed, 0.04 s is enough for another send even without a move; a hovering pointer
    // would wait 0.3 s.
    EXPECT_EQ(send.Step(false, true, true, 1.04, 0.5f, 0.5f), LaserSend::kShown) << "pressed and still";

    LaserSendThrottle other;
    EXPECT_EQ(other.Step(false, false, true, 1.00, 0.5f, 0.5f), LaserSend::kShown);
    EXPECT_EQ(other.Step(true, true, false, 1.10, 0.5f, 0.5f), LaserSend::kEnded) << "pressed off the picture";
    EXPECT_EQ(other.Step(false, true, true, 1.20, 0.5f, 0.5f), LaserSend::kNothing)
        << "the held press did not begin with the laser";
}

TEST(LaserSend, ThePressLatchAndTheSpeed) {
    bool press = false;
    EXPECT_TRUE(LatchLaserPress(press, true, true, true));
    EXPECT_TRUE(LatchLaserPress(press, false, false, true)) << "kept while held";
    EXPECT_FALSE(LatchLaserPress(press, true, false, false));
    EXPECT_FLOAT_EQ(EaseLaserSpeed(0.0f, 3000.0f, 1.0), 0.35f) << "capped at 1, eased by 0.35";
    // With no time passed there is no speed to ease towards, so the old value stays.
    EXPECT_FLOAT_EQ(EaseLaserSpeed(0.5f, 100.0f, 0.0), 0.5f) << "no time, no change";
}

}  // namespace
