#include "model/thumbnail_sheet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(ThumbnailSheet, ChecksumFoldsTheHeaderThenThePixels) {
    PixelChecksum checksum;
    const uint8_t pixel[4] = {10, 20, 30, 255};
    checksum.Add(7, pixel, 1, 1);
    uint64_t expected = 1469598103934665603ull;
    for (const uint8_t byte : {7, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 10, 20, 30, 255})
        expected = (expected ^ byte) * 1099511628211ull;
    EXPECT_EQ(checksum.hash, expected);
    EXPECT_EQ(checksum.pixels, 1u);
    EXPECT_EQ(checksum.Mean()[0], 10.0);
    EXPECT_EQ(checksum.Mean()[2], 30.0) << "alpha is not summed";

    const PixelChecksum before = checksum;
    checksum.Add(8, nullptr, 1, 1);
    checksum.Add(8, pixel, 0, 1);
    EXPECT_EQ(checksum.hash, before.hash) << "empty pictures are ignored";
    EXPECT_EQ(FrameChecksumText(0xABCull), "0000000000000abc");
}

TEST(ThumbnailSheet, FivePicturesMakeThreeColumnsAndTwoRows) {
    SheetPicture picture{std::vector<uint8_t>(160 * 90 * 4, 200), 160, 90};
    std::vector<SheetPicture> pictures(5, picture);
    pictures[1] = SheetPicture{std::vector<uint8_t>(200 * 100 * 4, 9), 200, 100};  // cut to the cell
    const SheetPicture sheet = LayOutThumbnailSheet(pictures, 160, 90);
    ASSERT_EQ(sheet.width, 480);
    ASSERT_EQ(sheet.height, 180);
    const auto at = [&](int x, int y) { return sheet.rgba[(static_cast<size_t>(y) * 480 + x) * 4]; };
    EXPECT_EQ(at(0, 0), 200);
    EXPECT_EQ(at(319, 89), 9) << "the wider picture fills its cell only";
    EXPECT_EQ(at(320, 0), 200);
    EXPECT_EQ(at(160, 90), 200) << "the fifth picture starts the second row's second cell";
    EXPECT_EQ(at(400, 150), 0) << "the last cell stays transparent";
    EXPECT_TRUE(LayOutThumbnailSheet({}, 160, 90).rgba.empty());
}

}  // namespace
