/*
 * Times the building of the interface with made-up clock values, in seconds, and reads the results
 * back in milliseconds. A start and a stop file one build, which goes both into a ring of the last
 * 240 and into totals that never drop any. The time of whole turns is filed apart and gives the
 * drawing frame rate. These records outlive a single test, so counts and totals are compared with
 * what they were before.
 */
#include "app/diagnostics/interface_build_time.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include "tests/ui/headless_frame.h"

TEST(UiBuildTimes, TheLongestFrameCountsUntilTwoHundredFortyFramesFollowIt) {
    StartUiBuildTimer(10.0);
    StopUiBuildTimer(10.025);
    EXPECT_NEAR(LastUiBuildMs(), 25.0, 1e-9);
    EXPECT_NEAR(MaxUiBuildMs(), 25.0, 1e-9);

    // With the slow build these 239 fill the ring exactly; the next one pushes the slow build out.
    for (int frame = 0; frame < 239; ++frame) {
        StartUiBuildTimer(11.0);
        StopUiBuildTimer(11.001);
    }
    EXPECT_GE(MaxUiBuildMs(), 25.0 - 1e-9) << "still one of the last 240 frames";
    StartUiBuildTimer(12.0);
    StopUiBuildTimer(12.001);
    EXPECT_LT(MaxUiBuildMs(), 25.0) << "240 quick frames later the slow one has left the ring";
    StartUiBuildTimer(13.0);
    StopUiBuildTimer(12.5);
    EXPECT_EQ(LastUiBuildMs(), 0.0) << "a clock step back files no negative time";
}

TEST(UiBuildTimes, AStopWithoutAStartAddsNoFrame) {
    const uint64_t before = InterfaceBuildTimesJson()["count"].get<uint64_t>();
    StopUiBuildTimer(1.0);
    EXPECT_EQ(InterfaceBuildTimesJson()["count"].get<uint64_t>(), before);
    StartUiBuildTimer(1.0);
    StopUiBuildTimer(1.5);
    // The first stop used up the start. If it had not, this one would file a second build of 1000
    // ms.
    StopUiBuildTimer(2.0);
    EXPECT_EQ(InterfaceBuildTimesJson()["count"].get<uint64_t>(), before + 1);
}

TEST(UiBuildTimes, TheTotalsKeepEveryFrameBeyondTheRing) {
    const uint64_t count = UiTimeCount();
    const double total = UiTimeTotal();
    // 300 builds are more than the ring holds, and at 2 ms each they add 600 ms to the total.
    for (int frame = 0; frame < 300; ++frame) {
        StartUiBuildTimer(20.0);
        StopUiBuildTimer(20.002);
    }
    EXPECT_EQ(UiTimeCount(), count + 300);
    EXPECT_NEAR(UiTimeTotal(), total + 600.0, 1e-6);
    EXPECT_EQ(InterfaceBuildTimesJson()["count"].get<uint64_t>(), UiTimeCount());
}

// The idle waits between turns are no part of it: 60 turns busy for 20 ms
// read as 50 frames a second however far apart they came.
TEST(UiBuildTimes, TheDrawingFrameRateIsThatOfTheLastSixtyBusyTurns) {
    // Sixty turns fill the whole measure, so nothing from earlier tests is left in it: 1000 / 100
    // ms gives 10 frames a second.
    for (int turn = 0; turn < 60; ++turn) RecordFrameTurnMs(100.0);
    EXPECT_NEAR(InterfaceDrawingFrameRate(), 10.0, 1e-9);
    for (int turn = 0; turn < 60; ++turn) RecordFrameTurnMs(20.0);
    EXPECT_NEAR(InterfaceDrawingFrameRate(), 50.0, 1e-9) << "older turns have left the measure";
    RecordFrameTurnMs(0.0);
    EXPECT_GT(InterfaceDrawingFrameRate(), 0.0);
}

// The kept text must never lag what it reports: each filed build and each
// filed turn shows in the next text read.
TEST(UiBuildTimes, TheKeptTextFollowsEachBuildAndEachTurn) {
    const auto text = [] { return nlohmann::json::parse(InterfaceBuildTimesText()); };
    // Reading once before anything is filed makes sure there is a kept text that could go stale.
    EXPECT_EQ(text(), InterfaceBuildTimesJson());
    StartUiBuildTimer(30.0);
    StopUiBuildTimer(30.007);
    EXPECT_EQ(text(), InterfaceBuildTimesJson());
    EXPECT_NEAR(text()["last"].get<double>(), 7.0, 1e-6);
    RecordFrameTurnMs(42.0);
    EXPECT_EQ(text()["turn_recent"].back().get<double>(), 42.0);
    EXPECT_EQ(text(), InterfaceBuildTimesJson());
}

namespace {
// The timer is a plain function and can carry no state, so the test moves its clock through this
// variable.
double g_frame_timer_seconds = 0.0;
double FrameTimerSeconds() { return g_frame_timer_seconds; }
}  // namespace

TEST(UiBuildTimes, TheInstalledHooksTimeFromTheFrameStartToItsRender) {
    testsupport::HeadlessFrames frames;
    InstallUiFrameTimer(FrameTimerSeconds);
    const uint64_t before = InterfaceBuildTimesJson()["count"].get<uint64_t>();
    for (int frame = 0; frame < 3; ++frame) {
        // Frames start a whole second apart, so a build timed from one start to the next would
        // read 1000 ms, and one that took in the wait 54 ms, instead of 4.
        g_frame_timer_seconds = 100.0 + frame;
        ImGui::NewFrame();
        g_frame_timer_seconds += 0.004;  // what the frame's drawing took
        ImGui::Render();
        g_frame_timer_seconds += 0.050;  // the swap and the wait are not the interface's time
    }
    EXPECT_EQ(InterfaceBuildTimesJson()["count"].get<uint64_t>(), before + 3);
    EXPECT_NEAR(LastUiBuildMs(), 4.0, 1e-6);
}
