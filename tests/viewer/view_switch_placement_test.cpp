/*
 * Checks the chip's rectangle as plain numbers: text sizes are given rather than measured, so no
 * interface frame is set up and the expected corners can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "viewer/view_switch.h"

namespace {

ViewChipPlacementInput Input() {
    ViewChipPlacementInput input;
    input.viewer = {0.0f, 0.0f, 800.0f, 600.0f};
    input.view_text_width = 30.0f;
    input.view_text_height = 13.0f;
    input.label_width = 45.0f;
    input.label_height = 13.0f;
    return input;
}

TEST(ViewChipPlacementTest, HangsInsideTheTopRightCornerBelowObstacles) {
    ViewChipPlacementInput input = Input();
    ViewChipPlacement placement = PlaceViewChip(input);
    // Width 20 + 30 + 6 + 6 + 45 + 9 = 116; height 13 + 12 = 25.
    EXPECT_TRUE(placement.fits);
    EXPECT_EQ(placement.chip, (ScreenRect{674.0f, 10.0f, 790.0f, 35.0f}));

    // The heads-up display and then a label stack the chip below them (gap 4);
    // an obstacle off to the left and an absent one are ignored.
    input.obstacles = {{600.0f, 0.0f, 800.0f, 40.0f},
                       {700.0f, 44.0f, 720.0f, 60.0f},
                       {0.0f, 0.0f, 100.0f, 500.0f},
                       {700.0f, 0.0f, 700.0f, 900.0f}};
    // 40 + 4 = 44 lands on the label, whose bottom edge then gives 60 + 4 = 64.
    placement = PlaceViewChip(input);
    EXPECT_TRUE(placement.fits);
    EXPECT_FLOAT_EQ(placement.chip.y0, 64.0f);

    input.scale = 2.0f;
    input.obstacles.clear();
    // The scale doubles margins and padding but not the text: width 2 * 41 + 75 = 157, and 780 -
    // 157 = 623.
    EXPECT_EQ(PlaceViewChip(input).chip, (ScreenRect{623.0f, 20.0f, 780.0f, 57.0f}));
}

TEST(ViewChipPlacementTest, DoesNotFitInANarrowOrCrowdedViewer) {
    ViewChipPlacementInput input = Input();
    // The margin of 10 and the width of 116 need 126, more than 120.
    input.viewer = {0.0f, 0.0f, 120.0f, 600.0f};
    EXPECT_FALSE(PlaceViewChip(input).fits);
    input = Input();
    // 580 + 4 + 25 = 609 passes the viewer's bottom at 600.
    input.obstacles = {{0.0f, 0.0f, 800.0f, 580.0f}};
    EXPECT_FALSE(PlaceViewChip(input).fits);
}

}  // namespace
