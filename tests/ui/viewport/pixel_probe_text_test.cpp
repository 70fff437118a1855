#include "ui/viewport/pixel_probe_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ProbeText, NamesPureBlackAndWhiteAndAReducedPicture) {
    struct Case {
        float rgb[3];
        float scale;
        const char* text;
    };
    const Case cases[] = {
        {{0.5f, 0.25f, 1.0f}, 1.0f, "R: 0.5000\nG: 0.2500\nB: 1.0000"},
        {{1.0f, 1.0f, 1.0f}, 1.0f, "R: 1.0000\nG: 1.0000\nB: 1.0000\nWhite (1.0)"},
        {{0.0f, 0.0005f, 0.0f}, 1.0f, "R: 0.0000\nG: 0.0005\nB: 0.0000\nBlack (0.0)"},
        {{1.0f, 1.0f, 1.0f}, 0.5f, "R: 1.0000\nG: 1.0000\nB: 1.0000\nWhite (1.0)\npreview (1/2)"},
        {{0.2f, 0.2f, 0.2f}, 0.3f, "R: 0.2000\nG: 0.2000\nB: 0.2000\npreview (0.30)"},
        // A value just inside the pure ranges is neither word.
        {{0.9995f, 0.998f, 1.0f}, 1.0f, "R: 0.9995\nG: 0.9980\nB: 1.0000"},
    };
    for (const Case& c : cases) EXPECT_EQ(ProbeText(c.rgb, c.scale), c.text);
}

TEST(ProbeText, LightPixelsByLuminanceNotByTheirBrightestChannel) {
    const float green[3] = {0.0f, 0.75f, 0.0f}, blue[3] = {0.0f, 0.0f, 1.0f};
    EXPECT_TRUE(ProbeOnLight(green));
    EXPECT_FALSE(ProbeOnLight(blue));
    EXPECT_DOUBLE_EQ(ProbeShownUntil(10.0, -1.0), 13.0);
    EXPECT_DOUBLE_EQ(ProbeShownUntil(10.0, 12.5), 15.5) << "an original arriving later keeps the readout up";
}

}  // namespace
