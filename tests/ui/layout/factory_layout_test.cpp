#include <gtest/gtest.h>

#include "ui/layout/factory_layout.h"

namespace {

TEST(FactoryLayoutTest, SideWidthFollowsTheWindowWithinItsBounds) {
    struct Case {
        float width, scale, expected;
    };
    const Case cases[] = {
        {1920.0f, 1.0f, 352.0f},                           // clamp(352.1, 300, 360)
        {2560.0f, 1.0f, 360.0f},                           // capped at 360 s
        {1280.0f, 1.0f, 256.0f},                           // a fifth of the width is less than 300 s
        {3840.0f, 2.0f, 704.0f}, {1920.0f, 0.0f, 352.0f},  // scale 0 counts as 1
        {0.0f, 1.0f, 0.0f},      {-5.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(SidePanelWidth(c.width, c.scale), c.expected) << c.width;
}

TEST(FactoryLayoutTest, TimelineShareIsAtMostAQuarterAndAFraction) {
    EXPECT_FLOAT_EQ(TimelineFraction(0.0f, 19.0f, 8.0f, 1.0f), 0.26f);
    EXPECT_FLOAT_EQ(TimelineFraction(-3.0f, 19.0f, 8.0f, 1.0f), 0.26f);
    // 0.26 x 1037 = 269.62, less the frame height and the padding beyond 6.
    EXPECT_FLOAT_EQ(TimelineFraction(1037.0f, 19.0f, 8.0f, 1.0f), (269.62f - 21.0f) / 1037.0f);
    // A short window keeps round(200 s) when the trimmed share would be less.
    EXPECT_FLOAT_EQ(TimelineFraction(800.0f, 19.0f, 8.0f, 1.0f), 200.0f / 800.0f);
    EXPECT_FLOAT_EQ(TimelineFraction(500.0f, 19.0f, 8.0f, 1.0f), 0.26f);
    EXPECT_EQ(TopBarHeight(1.0f, 1.0f), 43.0f);
    EXPECT_EQ(TopBarHeight(1.5f, 0.0f), 63.0f);
}

}  // namespace
