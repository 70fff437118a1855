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

TEST(RowPanelTexts, VersionTokenOrTheWholeName) {
    EXPECT_EQ(VersionTokenOrWhole("sq010_sh0100_comp_v012"), "v012");
    EXPECT_EQ(VersionTokenOrWhole("v2_shot_v003.mov"), "v003");
    EXPECT_EQ(VersionTokenOrWhole("comp_final"), "comp_final");
    EXPECT_EQ(VersionTokenOrWhole("prev012"), "prev012");  // not after a separator
    EXPECT_EQ(VersionTokenOrWhole(""), "");
}

TEST(RowPanelTexts, HintCondition) {
    EXPECT_TRUE(HintCondition(true, false, true, -1));
    EXPECT_TRUE(HintCondition(false, true, true, 4));
    EXPECT_FALSE(HintCondition(true, true, true, 3));
    EXPECT_FALSE(HintCondition(true, true, false, 4));
    EXPECT_FALSE(HintCondition(false, false, true, -1));
}

}  // namespace
