// The values the paint reports share: sizes as pixels of a 1080-line picture
// and the texts the paint controls show.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "review/annotations/paint_settings.h"

namespace {

TEST(PaintValues, SizesReadAsPixelsOfA1080LinePicture) {
    struct Case {
        float size, aspect, pixels;
    } cases[] = {
        {3.3333333f, 16.0f / 9.0f, 8.0f},
        {10.0f, 4.0f / 3.0f, 18.0f},
        {10.0f, 0.5f, 13.5f},  // a tall picture: its 1080 lines are its larger side
        {10.0f, 0.0f, 24.0f},  // unknown shapes count as 16:9
        {10.0f, std::numeric_limits<float>::quiet_NaN(), 24.0f},
        {10.0f, std::numeric_limits<float>::infinity(), 24.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(PlateSizeTo1080p(c.size, c.aspect), c.pixels, 1e-4) << c.aspect;
    EXPECT_FLOAT_EQ(PictureAspectOrDefault(1920.0f, 1080.0f), 16.0f / 9.0f);
    EXPECT_FLOAT_EQ(PictureAspectOrDefault(1.0f, 1080.0f), 16.0f / 9.0f);
}

TEST(PaintValues, ShownTexts) {
    struct Case {
        int32_t kind;
        float value;
        const char* text;
    } cases[] = {
        {3, 8.0000004f, "8"}, {3, 7.96f, "8"},    {3, 7.9f, "7.9"},    {3, 12.25f, "12.2"}, {4, 0.5f, "50 %"},
        {4, 0.004f, "0 %"},   {4, 1.0f, "100 %"}, {5, 0.125f, "0.12"}, {5, 1.0f, "1.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatPaintValue(c.kind, c.value), c.text) << c.kind << " " << c.value;
    EXPECT_EQ(FormatPaintValue(3, PlateSizeTo1080p(3.3333333f, 16.0f / 9.0f)), "8");
}

TEST(PaintValues, ToolEntriesWithoutAColourTakeTheDefault) {
    ToolSettings own;
    own.color = {1.0f, 0.0f, 0.0f, 1.0f};
    own.has_color = true;
    ToolSettings plain;
    plain.color = {0.2f, 0.2f, 0.2f, 1.0f};
    const std::array<float, 4> fallback{0.0f, 1.0f, 0.0f, 1.0f};
    EXPECT_EQ(ToolSettingsWithDefaultColor(own, fallback).color, own.color);
    const ToolSettings taken = ToolSettingsWithDefaultColor(plain, fallback);
    EXPECT_EQ(taken.color, fallback);
    EXPECT_FALSE(taken.has_color);
    EXPECT_EQ(PaintToolLabel(0, 0), "Draw");
    EXPECT_EQ(PaintToolLabel(3, 1), PaintToolName(3, 1));
}

}  // namespace

// The paint banner and the pointer's handling over the viewer follow this:
// the laser pointer and no tool leave the picture's drawings alone.
TEST(PaintValues, EveryToolButNoneAndTheLaserPaints) {
    struct Case {
        int32_t tool;
        bool paints;
    };
    for (const Case& c : {Case{-1, false}, Case{kToolLaser, false}, Case{0, true}, Case{3, true},
                          Case{kToolEraser, true}, Case{kToolColorPicker, true}})
        EXPECT_EQ(IsPaintTool(c.tool), c.paints) << c.tool;
}
