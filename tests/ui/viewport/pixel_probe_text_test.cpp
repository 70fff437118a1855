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

// A 100 x 60 readout by a pointer in a 1000 x 600 picture: the side it
// takes keeps it whole in the picture and clear of the windows over it.
TEST(ProbeReadoutPlace, TakesTheFirstSideThatIsInThePictureAndUncovered) {
    const ScreenRect room{0, 0, 1000, 600};
    const ScreenRect bar{0, 500, 600, 600};      // a paint bar along the foot
    const ScreenRect notes{400, 100, 900, 450};  // a window in the middle
    struct Case {
        const char* what;
        float x, y;
        std::vector<ScreenRect> covers;
        ScreenRect placed;
    };
    const Case cases[] = {
        {"free: below right", 200, 200, {}, {215, 215, 315, 275}},
        {"at the right edge: below left", 950, 200, {}, {835, 215, 935, 275}},
        {"at the foot: above right", 200, 580, {}, {215, 505, 315, 565}},
        {"in the bottom right corner: above left", 990, 590, {}, {875, 515, 975, 575}},
        {"over the paint bar: above it", 200, 470, {bar}, {215, 395, 315, 455}},
        {"left of a window: on its far side", 390, 200, {notes}, {275, 215, 375, 275}},
        {"an absent window covers nothing", 200, 200, {ScreenRect{}}, {215, 215, 315, 275}},
    };
    for (const Case& c : cases) EXPECT_EQ(PlaceProbeReadout(c.x, c.y, 100, 60, room, c.covers), c.placed) << c.what;
}

TEST(ProbeReadoutPlace, WithNoSideClearItIsNotDrawn) {
    // Windows all round the pointer: every side is partly covered.
    const std::vector<ScreenRect> covers = {{300, 0, 1000, 600}, {0, 300, 300, 600}, {0, 0, 200, 300}};
    EXPECT_TRUE(PlaceProbeReadout(290, 290, 100, 60, {0, 0, 1000, 600}, covers).IsEmpty());
    // Between a paint bar's end and the picture's right edge: the box would
    // lie on the bar on whichever side it stood.
    const ScreenRect picture{0, 0, 922, 600}, bar{264, 264, 880, 416};
    EXPECT_TRUE(PlaceProbeReadout(915, 300, 76, 56, picture, {bar}).IsEmpty());
    // A picture smaller than the readout: from its top-left corner.
    EXPECT_EQ(PlaceProbeReadout(50, 20, 100, 60, {10, 10, 90, 50}, {}), (ScreenRect{10, 10, 110, 70}));
}

}  // namespace
