// The screenshot's road: the viewer's stages on the processor, with its
// switches, its CDL and its channel view.
#include <gtest/gtest.h>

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

}  // namespace
