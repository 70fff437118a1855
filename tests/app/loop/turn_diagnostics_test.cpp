#include <gtest/gtest.h>

#include "app/loop/turn_diagnostics.h"

namespace {

TEST(MonitorHoldingWindow, FullScreenThenTheCentreThenThePrimary) {
    const std::vector<MonitorPlace> two{{0, 0, 1920, 1080, 60}, {1920, 0, 2560, 1440, 0}};
    // Straddling both: the centre (1900 + 400 / 2 = 2100) lies on the second.
    EXPECT_EQ(MonitorHoldingWindow(two, -1, 0, 1900, 100, 400, 300), 1);
    EXPECT_EQ(MonitorHoldingWindow(two, 0, 1, 1900, 100, 400, 300), 0);   // full screen on the first
    EXPECT_EQ(MonitorHoldingWindow(two, -1, 0, -5000, -5000, 10, 10), 0);  // off every monitor
    EXPECT_EQ(MonitorHoldingWindow({}, -1, -1, 0, 0, 10, 10), -1);
    EXPECT_DOUBLE_EQ(RefreshRateOrDefault(two[1].refresh), 60.0);  // a 0 Hz virtual display
    EXPECT_DOUBLE_EQ(RefreshRateOrDefault(144), 144.0);
}

TEST(DescribeViewportWindow, NamesTheWindowItsPanelsAndItsPlace) {
    ViewportWindowFacts viewport;
    viewport.id = 0x2A;
    viewport.window_name = "Timeline (Copy 2)###Timeline & Version Board (Copy 2)";
    viewport.held = {"Timeline (Copy 2)", "Console"};
    viewport.x = 10.4f;
    viewport.y = 20.0f;
    viewport.width = 640.0f;
    viewport.height = 480.0f;
    viewport.viewport_flags = 0x3;
    viewport.window_flags = 0x20;
    EXPECT_EQ(DescribeViewportWindow(viewport, 1),
              "[Viewport] a system window of its own for \"###Timeline & Version Board (Copy 2)\" holding "
              "\"Timeline (Copy 2)\", \"Console\" (viewport 0x0000002A): at 10,20, 640 x 480, viewport flags 0x3, "
              "window flags 0x20");
    viewport.held.clear();
    viewport.window_name.clear();
    const std::string last = DescribeViewportWindow(viewport, kMostViewportWindowLines);
    EXPECT_EQ(last.rfind("[Viewport] a system window of its own for \"-\" (viewport", 0), 0u) << last;
    EXPECT_TRUE(last.ends_with(" (the last such line of this run)")) << last;
    EXPECT_EQ(DescribeViewportWindow(viewport, kMostViewportWindowLines + 1), "");
    EXPECT_EQ(WindowIdText("Console"), "Console");
}

}  // namespace
