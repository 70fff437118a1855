/*
 * Checks how a classic toolbar row is sized: widths are multiples of a unit, rounded per item, and
 * the unit shrinks when the row and its margins exceed the window.
 */
#include "playback/toolbar/classic_toolbar_metrics.h"

#include <gtest/gtest.h>

namespace {

TEST(ClassicToolbarMetrics, SizesFollowTheUnitAndCompareAddsItsSegments) {
    const ClassicToolbarMetrics m = ToolbarMetrics(2000.0f, 1.0f, 1.0f, true, true);
    EXPECT_FLOAT_EQ(m.icon_width, 36.0f);  // round(34 x 47/44)
    EXPECT_FLOAT_EQ(m.wide_width, 56.0f);  // round(34 x 73/44)
    EXPECT_FLOAT_EQ(m.ab_width, 77.0f);    // round(34 x 100/44)
    EXPECT_EQ(m.icon_count, 13);
    EXPECT_EQ(m.item_count, 22);
    // 13 icons, two fixed-width items, six wide ones and the A/B item make 22, hence 21 gaps of 4
    // and a total of 1145.
    EXPECT_FLOAT_EQ(m.total_width, 13 * 36.0f + 95.0f + 85.0f + 6 * 56.0f + 77.0f + 21 * 4.0f);
    EXPECT_FLOAT_EQ(m.left_margin, (2000.0f - m.total_width) / 2.0f);

    const ClassicToolbarMetrics plain = ToolbarMetrics(200.0f, 2.0f, 2.0f, false, false);
    EXPECT_EQ(plain.icon_count, 9);
    EXPECT_EQ(plain.item_count, 17) << "no A/B segments";
    EXPECT_FLOAT_EQ(plain.ab_width, 0.0f);
    EXPECT_FLOAT_EQ(plain.left_margin, 20.0f) << "never closer than 10 s to the edge";
}

TEST(ClassicToolbarMetrics, TheRowShrinksOnlyWhenShortAndNotBelowHalfAndALittle) {
    const float total = ToolbarMetrics(0.0f, 1.0f, 1.0f, true, true).total_width;
    EXPECT_FLOAT_EQ(ClassicToolbarUnit(total + 20.0f, 1.0f, true, true), 1.0f) << "exactly fits";
    // One pixel short of the 10-pixel margins on both sides is enough to shrink the unit.
    const float shrunk = ClassicToolbarUnit(total + 19.0f, 1.0f, true, true);
    EXPECT_LT(shrunk, 1.0f);
    EXPECT_GT(shrunk, 0.98f);
    // Item widths are rounded one by one, so the shrunk row may exceed its room by half a pixel.
    EXPECT_LE(ToolbarMetrics(total + 19.0f, 1.0f, shrunk, true, true).total_width, total - 1.0f + 0.5f);
    EXPECT_FLOAT_EQ(ClassicToolbarUnit(200.0f, 1.0f, true, true), 0.55f) << "stops shrinking, overflows";
    EXPECT_FLOAT_EQ(ClassicToolbarUnit(10.0f, 1.0f, true, true), 1.0f) << "no room at all";
}

}  // namespace
