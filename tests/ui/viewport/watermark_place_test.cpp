/*
 * Checks where a watermark box goes, either at a numbered fixed place or floating, where time
 * played decides when it shows and a draw function decides where.
 */
#include "ui/viewport/watermark_place.h"

#include <gtest/gtest.h>

namespace {

// A constant draw in place of a random one makes the floating position repeatable.
uint32_t FixedDraw() { return 35; }

TEST(WatermarkPlace, NineFixedPlacesAndTheBottomLeftForAnythingElse) {
    const WatermarkBox top_left = FixedWatermarkPlace(0, 100, 50, 400, 300, 40, 10);
    // Edge places keep a margin of 15: 100 + 15 here, and 100 + 400 - 40 - 15 = 445 at the bottom
    // right.
    EXPECT_FLOAT_EQ(top_left.x, 115);
    EXPECT_FLOAT_EQ(top_left.y, 65);
    const WatermarkBox centre = FixedWatermarkPlace(4, 100, 50, 400, 300, 40, 10);
    EXPECT_FLOAT_EQ(centre.x, 280);
    EXPECT_FLOAT_EQ(centre.y, 195);
    const WatermarkBox bottom_right = FixedWatermarkPlace(8, 100, 50, 400, 300, 40, 10);
    EXPECT_FLOAT_EQ(bottom_right.x, 445);
    EXPECT_FLOAT_EQ(bottom_right.y, 325);
    EXPECT_FLOAT_EQ(FixedWatermarkPlace(12, 100, 50, 400, 300, 40, 10).y, 325);
    EXPECT_FLOAT_EQ(FixedWatermarkPlace(12, 100, 50, 400, 300, 40, 10).x, 115);
}

TEST(WatermarkPlace, FloatingShowsTwoSecondsHidesOneAndStandsStillWhilePaused) {
    FloatingWatermark state;
    EXPECT_TRUE(StepFloatingWatermark(state, 5.0, false, FixedDraw, 0, 0, 100, 100, 10, 10).shown) << "paused";
    // The paused 5 seconds are not counted: play stands at 1.5 here, then at 2.1, which is past
    // the two shown seconds.
    EXPECT_TRUE(StepFloatingWatermark(state, 1.5, true, FixedDraw, 0, 0, 100, 100, 10, 10).shown);
    EXPECT_FALSE(StepFloatingWatermark(state, 0.6, true, FixedDraw, 0, 0, 100, 100, 10, 10).shown);
    const WatermarkBox back = StepFloatingWatermark(state, 1.1, true, FixedDraw, 0, 0, 100, 100, 10, 10);
    EXPECT_TRUE(back.shown);
    // The draw of 35 lands at 0.40 of the free room, 100 - 10 = 90 on each axis, so the box cannot
    // leave the picture.
    EXPECT_NEAR(back.x, 90.0f * 0.40f, 1e-4);
    EXPECT_NEAR(back.y, 90.0f * 0.40f, 1e-4);
}

}  // namespace
