/*
 * The text counts from one: an index outside the count shows a dash, and a count of zero or less
 * gives "0 / 0".
 */
#include "playlist/row_panel_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(RowPanelTexts, PositionInACount) {
    EXPECT_EQ(PositionOfCountText(0, 12), "1 / 12");
    EXPECT_EQ(PositionOfCountText(11, 12), "12 / 12");
    EXPECT_EQ(PositionOfCountText(-1, 12), "- / 12");
    EXPECT_EQ(PositionOfCountText(12, 12), "- / 12");
    EXPECT_EQ(PositionOfCountText(3, 0), "0 / 0");
    EXPECT_EQ(PositionOfCountText(-5, -2), "0 / 0");
}

}  // namespace
