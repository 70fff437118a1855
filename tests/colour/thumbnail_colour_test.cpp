// The screenshot's road: the viewer's stages on the processor, with its
// switches, its CDL and its channel view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "colour/grade_cpu.h"
#include "colour/thumbnail_colour.h"

namespace {

std::vector<float> Grey() { return {0.18f, 0.18f, 0.18f, 0.25f}; }

int Shown(const GradeRgb& linear_in, int display_space) {
    return static_cast<int>(
        std::lround(std::clamp(FromLinearAcescgCpu(linear_in, display_space)[0], 0.0f, 1.0f) * 255));
}

TEST(ThumbnailColour, TheViewersStagesWithItsSwitches) {
    ThumbnailColour colour;
    colour.grade.input_space = kInputLinearSrgb;
    colour.grade.display_space = kDisplaySrgb;
    const GradeRgb linear = ToLinearAcescgCpu({0.18f, 0.18f, 0.18f}, kInputLinearSrgb);
    std::vector<uint8_t> shown = ApplyThumbnailColour(Grey(), 1, 1, colour);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_NEAR(shown[0], Shown(linear, kDisplaySrgb), 1);
    EXPECT_EQ(shown[3], 255);  // opaque, as the viewer shows it

    colour.grade.exposure = 1.0f;  // one stop up
    EXPECT_NEAR(ApplyThumbnailColour(Grey(), 1, 1, colour)[0],
                Shown({linear[0] * 2, linear[1] * 2, linear[2] * 2}, kDisplaySrgb), 1);
    colour.grade.exposure = 0.0f;

    colour.grade.stages_off = kStageInputSpace | kStageDisplayLut;
    EXPECT_EQ(ApplyThumbnailColour(Grey(), 1, 1, colour)[0], 46);  // 0.18 as it is

    colour.grade.stages_off = 0;
    colour.grade.mask = kMaskAlpha;
    EXPECT_EQ(ApplyThumbnailColour(Grey(), 1, 1, colour)[0], 64);  // the alpha in every channel

    colour.grade.mask = kMaskAll;
    colour.cdl = CdlValues{};
    colour.cdl->offset = {0.1, 0.1, 0.1};
    EXPECT_GT(ApplyThumbnailColour(Grey(), 1, 1, colour)[0], shown[0] + 10);
    EXPECT_TRUE(ApplyThumbnailColour(Grey(), 2, 1, colour).empty());

    colour.flatten_alpha = false;  // the screenshot keeps the picture's alpha
    EXPECT_EQ(ApplyThumbnailColour(Grey(), 1, 1, colour)[3], 64);
    EXPECT_EQ(ApplyThumbnailColour({0.5f, 0.25f, 0.0f, 0.5f}, 1, 1, StoredPictureColour()),
              (std::vector<uint8_t>{128, 64, 0, 128}));
}

// A damaged sample: NaN anywhere blacks the pixel, an infinity (once no
// NaN is left) whitens it; alpha is left alone.
TEST(ThumbnailColour, DamagedSamplesBecomeBlackOrWhite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const ThumbnailColour stored = StoredPictureColour();
    EXPECT_EQ(ApplyThumbnailColour({0.5f, nan, 0.5f, 1.0f}, 1, 1, stored), (std::vector<uint8_t>{0, 0, 0, 255}));
    EXPECT_EQ(ApplyThumbnailColour({0.0f, -inf, 0.2f, 0.5f}, 1, 1, stored), (std::vector<uint8_t>{255, 255, 255, 128}));
    EXPECT_EQ(ApplyThumbnailColour({nan, inf, 0.2f, 1.0f}, 1, 1, stored), (std::vector<uint8_t>{0, 0, 0, 255}));
}

// A float sample beyond the half range is held at the largest half once the
// exposure is applied, one sample at a time: a half-float picture's hold at
// exposure 0 and above, the file's own values far down, and the exposure
// switched off holds at the largest half again.
TEST(ThumbnailColour, SamplesAreHeldAtTheLargestHalfAfterTheExposure) {
    struct Case {
        float exposure;
        bool exposure_on;
        GradeRgb in, out;
    };
    const float down20 = std::ldexp(1.0f, -20);
    for (const Case& c : {
             Case{0.0f, true, {100000.0f, 0.25f, -1e9f}, {65504.0f, 0.25f, -65504.0f}},
             Case{2.0f, true, {100000.0f, 0.25f, 0.0f}, {65504.0f * 4, 1.0f, 0.0f}},
             Case{-20.0f, true, {1e12f, 2e6f, 2e5f}, {65504.0f, 2e6f * down20, 2e5f * down20}},
             Case{-126.0f, true, {3e38f, 0.0f, 0.0f}, {3e38f * std::ldexp(1.0f, -126), 0.0f, 0.0f}},
             Case{-20.0f, false, {1e9f, 0.25f, 0.0f}, {65504.0f, 0.25f, 0.0f}},
         }) {
        ThumbnailColour colour = StoredPictureColour();
        colour.grade.exposure = c.exposure;
        if (!c.exposure_on) colour.grade.stages_off |= kStageExposure;
        std::vector<float> pixel = {c.in[0], c.in[1], c.in[2], 1.0f};
        GradePixelsAsViewer(pixel.data(), 1, colour, false);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(pixel[i], c.out[i]) << "exposure " << c.exposure << " sample " << i;
    }
}

}  // namespace
