// The window icon's sizes scaled down from the logo: boxes weighted by alpha.
#include <gtest/gtest.h>

#include <vector>

#include "app/frame/window_icon.h"

namespace {

std::vector<uint8_t> Picture(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {r, g, b, a});
    return rgba;
}

TEST(WindowIconTest, BoxesAverageByAlphaAndTransparentBoxesStayBlack) {
    // The left half opaque red, the right half transparent green.
    std::vector<uint8_t> rgba = Picture(64, 64, 0, 255, 0, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * 64 + x) * 4];
            p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
        }
    const WindowIconImage two = ScaleIconFrom(rgba.data(), 64, 64, 2);
    ASSERT_EQ(two.rgba.size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(two.rgba.begin(), two.rgba.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(two.rgba.begin() + 4, two.rgba.begin() + 8), (std::vector<uint8_t>{0, 0, 0, 0}));
    // One box over both halves: the colour of the opaque half, half the alpha.
    const WindowIconImage one = ScaleIconFrom(rgba.data(), 64, 64, 1);
    EXPECT_EQ(one.rgba, (std::vector<uint8_t>{255, 0, 0, 128}));
}

TEST(WindowIconTest, SizesThatDoNotDivideTheLogoStillCoverEveryPixel) {
    const std::vector<uint8_t> grey = Picture(50, 30, 100, 100, 100, 255);
    const WindowIconImage icon = ScaleIconFrom(grey.data(), 50, 30, 16);
    for (size_t i = 0; i < icon.rgba.size(); i += 4) {
        EXPECT_EQ(icon.rgba[i], 100);
        EXPECT_EQ(icon.rgba[i + 3], 255);
    }
    EXPECT_TRUE(BuildWindowIcons("/nowhere/logo.png").empty());
}

}  // namespace
