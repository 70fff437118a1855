/*
 * Checks the timer that keeps the build times of the last 240 interface frames, and the two
 * functions that widen the double-click time after slow frames. The timer's state belongs to the
 * whole process, so a stop counts only after a start of its own, and a test must allow for frames
 * an earlier test left behind.
 */
#include "app/loop/interface_build_time.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

TEST(UiBuildTimes, TheLongestFrameCountsUntilTwoHundredFortyFramesFollowIt) {
    StartUiBuildTimer();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    StopUiBuildTimer();
    EXPECT_GE(LastUiBuildMs(), 25.0);
    EXPECT_GE(MaxUiBuildMs(), 25.0);

    // With the slow frame these 239 fill the 240 places; the one after the loop pushes it out.
    for (int frame = 0; frame < 239; ++frame) {
        StartUiBuildTimer();
        StopUiBuildTimer();
    }
    EXPECT_GE(MaxUiBuildMs(), 25.0) << "still one of the last 240 frames";
    StartUiBuildTimer();
    StopUiBuildTimer();
    EXPECT_LT(MaxUiBuildMs(), 25.0) << "240 quick frames later the slow one has left the ring";
    EXPECT_LT(LastUiBuildMs(), 25.0);
}

TEST(UiBuildTimes, AStopWithoutAStartAddsNoFrame) {
    // Read first and compared as a difference, since earlier tests may have added frames.
    const uint64_t before = InterfaceBuildTimesJson()["count"].get<uint64_t>();
    StopUiBuildTimer();
    EXPECT_EQ(InterfaceBuildTimesJson()["count"].get<uint64_t>(), before);
    StartUiBuildTimer();
    StopUiBuildTimer();
    StopUiBuildTimer();
    EXPECT_EQ(InterfaceBuildTimesJson()["count"].get<uint64_t>(), before + 1);
}

TEST(DoubleClickTime, WidensWithSlowFramesAndFadesBack) {
    // A hitch of half a second is held, then fades by a tenth a frame; a
    // negative frame time (a clock step) counts as none.
    EXPECT_DOUBLE_EQ(DecayingPeak(0.0, 0.5), 0.5);
    // 0.5 * 0.9 = 0.45, which beats the new frame's 0.016.
    EXPECT_DOUBLE_EQ(DecayingPeak(0.5, 0.016), 0.45);
    EXPECT_DOUBLE_EQ(DecayingPeak(0.0, -1.0), 0.0);
    struct Case {
        double peak, expected;
    };
    // The widening is twice the peak, 0.3 + 2 * 0.016 = 0.332, and stops at 1.0, where a peak of
    // 0.5 would give 1.3.
    for (const Case& c : {Case{0.0, 0.3}, Case{0.016, 0.332}, Case{0.2, 0.7}, Case{0.5, 1.0}, Case{-0.2, 0.3}})
        EXPECT_NEAR(DoubleClickTimeFor(0.3, c.peak), c.expected, 1e-12) << c.peak;
}
