#include <gtest/gtest.h>

#include "app/loop/turn_diagnostics.h"

namespace {

TEST(MonitorHoldingWindow, FullScreenThenTheCentreThenThePrimary) {
    const std::vector<MonitorPlace> two{{0, 0, 1920, 1080, 60}, {1920, 0, 2560, 1440, 0}};
    // Straddling both: the centre (1900 + 400 / 2 = 2100) lies on the second.
    EXPECT_EQ(MonitorHoldingWindow(two, -1, 0, 1900, 100, 400, 300), 1);
    EXPECT_EQ(MonitorHoldingWindow(two, 0, 1, 1900, 100, 400, 300), 0);    // full screen on the first
    EXPECT_EQ(MonitorHoldingWindow(two, -1, 0, -5000, -5000, 10, 10), 0);  // off every monitor
    EXPECT_EQ(MonitorHoldingWindow({}, -1, -1, 0, 0, 10, 10), -1);
    EXPECT_DOUBLE_EQ(RefreshRateOrDefault(two[1].refresh), 60.0);  // a 0 Hz virtual display
    EXPECT_DOUBLE_EQ(RefreshRateOrDefault(144), 144.0);
}

}  // namespace
