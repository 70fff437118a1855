// The window icon's sizes reduced from the logo: boxes weighted by alpha.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app/logo/window_icon.h"

namespace {

// Rows are packed without padding, four bytes a pixel in the order r, g, b, a.
std::vector<uint8_t> Picture(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {r, g, b, a});
    return rgba;
}

// The left half opaque red, the right half transparent green.
std::vector<uint8_t> HalfRed(int side) {
    // The transparent half is green, not black, so that an average which ignored alpha would show
    // as green mixed into the red.
    std::vector<uint8_t> rgba = Picture(side, side, 0, 255, 0, 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side / 2; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * side + x) * 4];
            p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
        }
    return rgba;
}

std::vector<uint8_t> PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    // Nothing checks the range here: x and y must lie inside the picture, and width must be the
    // picture's own, or the wrong bytes are read.
    const auto at = rgba.begin() + (static_cast<size_t>(y) * width + x) * 4;
    return {at, at + 4};
}

TEST(WindowIconTest, BoxesAverageByAlphaAndTransparentBoxesStayBlack) {
    // Halving makes each box 2 x 2, and the colours meet at source column 160, between output
    // columns 79 and 80, so no box mixes the halves. In the 1 x 1 case half the pixels are opaque,
    // so alpha is 255 / 2 = 127.5, rounded to 128.
    const std::vector<uint8_t> rgba = HalfRed(320);
    const std::vector<uint8_t> half = DownscaleRgbaBox(rgba.data(), 320, 320, 160, 160);
    ASSERT_EQ(half.size(), 160u * 160u * 4u);
    for (const int y : {0, 79, 159}) {
        EXPECT_EQ(PixelAt(half, 160, 0, y), (std::vector<uint8_t>{255, 0, 0, 255}));
        EXPECT_EQ(PixelAt(half, 160, 79, y), (std::vector<uint8_t>{255, 0, 0, 255}));
        EXPECT_EQ(PixelAt(half, 160, 80, y), (std::vector<uint8_t>{0, 0, 0, 0}));
        EXPECT_EQ(PixelAt(half, 160, 159, y), (std::vector<uint8_t>{0, 0, 0, 0}));
    }
    // One box over both halves: the colour of the opaque half, half the alpha.
    EXPECT_EQ(DownscaleRgbaBox(rgba.data(), 320, 320, 1, 1), (std::vector<uint8_t>{255, 0, 0, 128}));
}

TEST(WindowIconTest, SizesThatDoNotDivideTheLogoStillCoverEveryPixel) {
    // 50 / 16 = 3.125 and 30 / 7 is about 4.29, so the boxes cannot all be the same whole number
    // of pixels. On an even grey each box must still average to 100 and 255, whatever its size.
    const std::vector<uint8_t> grey = Picture(50, 30, 100, 100, 100, 255);
    const std::vector<uint8_t> icon = DownscaleRgbaBox(grey.data(), 50, 30, 16, 7);
    ASSERT_EQ(icon.size(), 16u * 7u * 4u);
    for (size_t i = 0; i < icon.size(); i += 4) {
        EXPECT_EQ(icon[i], 100);
        EXPECT_EQ(icon[i + 3], 255);
    }
    EXPECT_TRUE(BuildWindowIcons("/nowhere/logo.png").empty());
}

TEST(WindowIconTest, NoSizeGivesNoPicture) {
    // The buffer is a real 4 x 4 picture throughout; only the sizes passed are bad: a zero target
    // width, a negative target height, a zero source width.
    const std::vector<uint8_t> grey = Picture(4, 4, 100, 100, 100, 255);
    for (const auto& [w, h, tw, th] : std::vector<std::array<int, 4>>{{4, 4, 0, 2}, {4, 4, 2, -1}, {0, 4, 2, 2}})
        EXPECT_TRUE(DownscaleRgbaBox(grey.data(), w, h, tw, th).empty()) << w << " " << h << " " << tw << " " << th;
}

}  // namespace
