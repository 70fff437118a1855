// The curves' histogram: pixels graded up to hue and saturation land in the
// ACEScct bin the curves will see; a pixel with a NaN is skipped, one past
// the axis is sampled but not counted; pictures it cannot read give nothing.
#include "colour/curves_histogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "colour/grade_colour_spaces.h"
#include "model/frame_data.h"

namespace {

TEST(CurvesHistogram, GradedGreyLandsInItsAcesCctBin) {
    const std::vector<uint8_t> grey(2 * 2 * 3, 128);
    GradingParams grade;
    grade.exposure = 1.0f;  // before the curves, so it moves the bin
    CurvesHistogram h;
    ASSERT_TRUE(BuildCurvesHistogram(grey.data(), grey.size(), 2, 2, kGlUnsignedByte, 3, grade, 128, h));
    EXPECT_EQ(h.samples, 4);  // a small picture is sampled whole
    const GradeRgb lifted = ToLinearAcescgCpu({128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f}, kInputSrgb);
    const int bin = static_cast<int>(128.0f * AcesCctEncode(lifted[1] * 2.0f));
    EXPECT_EQ(h.counts[0][static_cast<size_t>(bin)], 12u);
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(h.counts[static_cast<size_t>(c)][static_cast<size_t>(bin)], 4u);
}

TEST(CurvesHistogram, NaNSkippedBrightSampledButNotCounted) {
    const std::vector<float> pixels = {NAN, 0.2f, 0.2f, 1000.0f, 1000.0f, 1000.0f};
    CurvesHistogram h;
    GradingParams linear;
    linear.input_space = 0;
    EXPECT_TRUE(BuildCurvesHistogram(reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size() * 4, 2, 1, kGlFloat,
                                     3, linear, 16, h));
    EXPECT_EQ(h.samples, 1);
    uint32_t counted = 0;
    for (const uint32_t c : h.counts[0]) counted += c;
    EXPECT_EQ(counted, 0u);
    EXPECT_FALSE(
        BuildCurvesHistogram(reinterpret_cast<const uint8_t*>(pixels.data()), 8, 2, 1, kGlFloat, 3, linear, 16, h));
    EXPECT_TRUE(h.counts[0].empty());
    EXPECT_FALSE(BuildCurvesHistogram(reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size() * 4, 2, 1,
                                      kGlFloat, 2, linear, 16, h));
}

}  // namespace
