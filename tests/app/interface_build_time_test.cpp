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
    const uint64_t before = InterfaceBuildTimesJson()["count"].get<uint64_t>();
    StopUiBuildTimer();
    EXPECT_EQ(InterfaceBuildTimesJson()["count"].get<uint64_t>(), before);
    StartUiBuildTimer();
    StopUiBuildTimer();
    StopUiBuildTimer();
    EXPECT_EQ(InterfaceBuildTimesJson()["count"].get<uint64_t>(), before + 1);
}
