#include "media/decode/sample_rgb_grid.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A picture whose every pixel says where it is: (x, y, x + y).
std::vector<uint8_t> Positions(int32_t width, int32_t height, int32_t channels) {
    std::vector<uint8_t> pixels;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            pixels.insert(pixels.end(), {uint8_t(x), uint8_t(y), uint8_t(x + y)});
            if (channels == 4) pixels.push_back(255);
        }
    return pixels;
}

TEST(SampleRgbGridTest, EachCellReadsItsMiddlePixelRowByRow) {
    std::vector<uint8_t> out;
    const std::vector<uint8_t> rgb = Positions(4, 4, 3);
    ASSERT_TRUE(SampleRgbGrid(rgb.data(), 4, 4, 3, 2, 2, out));
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 1, 2, 3, 1, 4, 1, 3, 4, 3, 3, 6}));

    // An opaque RGBA twin samples alike; a grid finer than the picture stays inside it.
    std::vector<uint8_t> rgba = Positions(4, 4, 4), twin;
    ASSERT_TRUE(SampleRgbGrid(rgba.data(), 4, 4, 4, 2, 2, twin));
    EXPECT_EQ(twin, out);
    ASSERT_TRUE(SampleRgbGrid(rgb.data(), 4, 1, 3, 8, 1, out));
    EXPECT_EQ(out.size(), 24u);
    EXPECT_EQ(out[21], 3);  // the last column reads x = 3
}

TEST(SampleRgbGridTest, RefusesBadInputsAndATransparentSample) {
    std::vector<uint8_t> rgba = Positions(4, 4, 4), out;
    rgba[(3 * 4 + 3) * 4 + 3] = 0;  // pixel (3, 3), the last sample
    EXPECT_FALSE(SampleRgbGrid(rgba.data(), 4, 4, 4, 2, 2, out));
    rgba[(3 * 4 + 3) * 4 + 3] = 255;
    rgba[3] = 0;  // pixel (0, 0) is never sampled
    EXPECT_TRUE(SampleRgbGrid(rgba.data(), 4, 4, 4, 2, 2, out));
    EXPECT_FALSE(SampleRgbGrid(nullptr, 4, 4, 4, 2, 2, out));
    EXPECT_FALSE(SampleRgbGrid(rgba.data(), 4, 4, 2, 2, 2, out));
    EXPECT_FALSE(SampleRgbGrid(rgba.data(), 0, 4, 4, 2, 2, out));
    EXPECT_FALSE(SampleRgbGrid(rgba.data(), 4, 4, 4, 2, 0, out));
}

}  // namespace
