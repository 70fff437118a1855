/*
 * Lays pictures out on a sheet of equal cells, filled row by row, and checks its size, clipping
 * and unused cells; also checks that a checksum prints with leading zeros.
 */
#include "model/thumbnail_sheet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(ThumbnailSheet, ChecksumTextIsSixteenLowerCaseHexDigits) {
    EXPECT_EQ(FrameChecksumText(0xABCull), "0000000000000abc");
}

TEST(ThumbnailSheet, FivePicturesMakeThreeColumnsAndTwoRows) {
    SheetPicture picture{std::vector<uint8_t>(160 * 90 * 4, 200), 160, 90};
    std::vector<SheetPicture> pictures(5, picture);
    pictures[1] = SheetPicture{std::vector<uint8_t>(200 * 100 * 4, 9), 200, 100};  // cut to the cell
    const SheetPicture sheet = LayOutThumbnailSheet(pictures, 160, 90);
    ASSERT_EQ(sheet.width, 480);
    ASSERT_EQ(sheet.height, 180);
    // Reads the red byte alone, which tells the pictures apart: 200, 9, or 0 where nothing was
    // drawn.
    const auto at = [&](int x, int y) { return sheet.rgba[(static_cast<size_t>(y) * 480 + x) * 4]; };
    EXPECT_EQ(at(0, 0), 200);
    EXPECT_EQ(at(319, 89), 9) << "the wider picture fills its cell only";
    EXPECT_EQ(at(320, 0), 200);
    // Cell 1 of row 1 is index 1 * 3 + 1 = 4.
    EXPECT_EQ(at(160, 90), 200) << "the fifth picture starts the second row's second cell";
    EXPECT_EQ(at(400, 150), 0) << "the last cell stays transparent";
    EXPECT_TRUE(LayOutThumbnailSheet({}, 160, 90).rgba.empty());
}

}  // namespace
