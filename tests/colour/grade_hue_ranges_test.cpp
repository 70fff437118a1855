/*
 * Checks the hue range grading on single colours, and the small helpers that name, summarise,
 * serialise and clamp its settings. The colour tests build an input whose hue is known, pass it
 * through ApplyHueRanges and measure the hue again with HueOf, so they depend on HueOf using the
 * same axes as the range centres. Expected shifts follow from the weight with which two
 * neighbouring ranges share a colour between their centres.
 */
#include "colour/grade_hue_ranges.h"

#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace grade_hue_ranges_test {

// Hue in degrees on the opponent axes the ranges use.
float HueOf(const GradeRgb& c) {
    // The two axes are perpendicular to grey, so equal channels give a = b = 0. For (1, 1, 0), a
    // is 0.408 and b is 0.707, which is 60 degrees.
    const float a = ((c[0] - c[1]) + (c[0] - c[2])) * 0.408248290463863f;
    const float b = (c[1] - c[2]) * 0.707106781186548f;
    float h = std::atan2(b, a) * 57.2957795f;
    // atan2 gives -180 to 180, while the centres are compared on a 0 to 360 scale, so -30 becomes
    // 330.
    return h < 0.0f ? h + 360.0f : h;
}

void ExpectNear(const GradeRgb& got, const GradeRgb& want, float tolerance = 1e-5f) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tolerance) << "channel " << k;
}

TEST(ApplyHueRanges, NeutralRangesLeaveEveryValueAlone) {
    const HueRanges neutral;
    // The comparison is exact, and the inputs include a negative channel and channels above 1.
    // Neutral ranges must therefore neither clamp nor add rounding error.
    for (const GradeRgb& c : {GradeRgb{-0.3f, 0.5f, 2.0f}, GradeRgb{0.2f, 0.2f, 0.2f}, GradeRgb{1.5f, 0.0f, 0.1f}})
        EXPECT_EQ(ApplyHueRanges(c, neutral), c);
}

TEST(ApplyHueRanges, GreysMoveOnlyWithTheGlobalLightness) {
    HueRanges ranges;
    for (HueRange& r : ranges.ranges) r = {90.0f, 2.0f, 0.5f};
    const GradeRgb grey{0.3f, 0.3f, 0.3f};
    // Hue 90, saturation 2 and lightness 0.5 sit on all six ranges, yet a grey has no hue to
    // select one by, so it must come back bit for bit.
    EXPECT_EQ(ApplyHueRanges(grey, ranges), grey);
    ranges.lightness = -1.0f;
    ExpectNear(ApplyHueRanges(grey, ranges), {0.0f, 0.0f, 0.0f});
    HueRanges lighter;
    lighter.lightness = 1.0f;
    // Full positive lightness is expected to reach the colour's largest channel, here 2.0, rather
    // than stop at 1.0.
    ExpectNear(ApplyHueRanges({0.2f, 0.5f, 2.0f}, lighter), {2.0f, 2.0f, 2.0f});
}

TEST(ApplyHueRanges, AColourAtACentreTakesOnlyItsRangeAndHalfwayTakesHalfOfEach) {
    const GradeRgb red = MultiplyRows(grade_constants::kSrgbToAp1, {1.0f, 0.0f, 0.0f});
    ASSERT_NEAR(HueOf(red), grade_constants::kHueRangeCentres[0], 1e-3f);
    HueRanges ranges;
    ranges.ranges[kHueRangeReds].hue = 20.0f;
    ranges.ranges[kHueRangeYellows].hue = 60.0f;
    // The 60 degrees set on yellows would show here if any of its weight reached the centre of
    // reds.
    EXPECT_NEAR(HueOf(ApplyHueRanges(red, ranges)), HueOf(red) + 20.0f, 1e-2f);

    // Halfway (in hue) between reds and yellows: the smoothstep weight is 0.5.
    const float half = (grade_constants::kHueRangeCentres[0] + grade_constants::kHueRangeCentres[1]) / 2.0f;
    const float rad = half / 57.2957795f;
    const float a = std::cos(rad) * 0.3f, b = std::sin(rad) * 0.3f;
    // Back from opponent axes around a grey of 0.4.
    const GradeRgb c{0.4f + a * 0.816496580927726f, 0.4f + b * 0.707106781186548f - a * 0.408248290463863f,
                     0.4f - b * 0.707106781186548f - a * 0.408248290463863f};
    // Guards the hand-built colour: if the inverse of HueOf were off, the next check would fail
    // for the wrong reason.
    ASSERT_NEAR(HueOf(c), half, 1e-3f);
    // Half of 20 plus half of 60 gives the 40 degrees.
    EXPECT_NEAR(HueOf(ApplyHueRanges(c, ranges)), half + 40.0f, 1e-2f);

    // Two degrees lies in the magentas-to-reds sector, close to reds.
    const float two = 2.0f / 57.2957795f;
    const GradeRgb near_red{
        0.4f + std::cos(two) * 0.3f * 0.816496580927726f,
        0.4f + std::sin(two) * 0.3f * 0.707106781186548f - std::cos(two) * 0.3f * 0.408248290463863f,
        0.4f - std::sin(two) * 0.3f * 0.707106781186548f - std::cos(two) * 0.3f * 0.408248290463863f};
    HueRanges magentas;
    magentas.ranges[kHueRangeMagentas].hue = 10.0f;
    // This sector crosses the 360 to 0 wrap. A shift below 1 out of 10 degrees means that magentas
    // hold less than a tenth of the weight here.
    const float moved = HueOf(ApplyHueRanges(near_red, magentas)) - 2.0f;
    EXPECT_GT(moved, 0.0f);
    EXPECT_LT(moved, 1.0f);
}

TEST(HueRangeHelpers, NamesSummaryStateAndClamps) {
    EXPECT_EQ(HueRangeName(-2), "all");
    EXPECT_EQ(HueRangeName(-1), "global");
    EXPECT_EQ(HueRangeName(4), "blues");
    EXPECT_EQ(HueRangeName(6), "");

    HueRanges ranges;
    EXPECT_EQ(HueRangesSummary(ranges), "");
    ranges.lightness = -0.1f;
    EXPECT_EQ(HueRangesSummary(ranges), "L -0.10");
    ranges.ranges[kHueRangeBlues].saturation = 1.5f;
    ranges.lightness = 0.2f;
    // A changed range appears by name alone, without its saturation of 1.5, while the global
    // lightness shows its signed value.
    EXPECT_EQ(HueRangesSummary(ranges), "Blues \xC2\xB7 L +0.20");
    const nlohmann::json state = HueRangesToStateJson(ranges);
    EXPECT_EQ(state["blues"]["saturation"], 1.5f);
    EXPECT_EQ(state["lightness"], 0.2f);

    // NaN falls back to the neutral saturation 1, not to either end of the range.
    EXPECT_EQ(ClampRangeSaturation(NAN), 1.0f);
    EXPECT_EQ(ClampRangeSaturation(3.0f), 2.0f);
    EXPECT_EQ(ClampRangeHue(200.0f), 180.0f);
    EXPECT_FALSE(std::signbit(ClampRangeLightness(-0.0f)));
    HueRanges with_nan;
    with_nan.ranges[0].hue = NAN;
    // NaN compares unequal to the neutral 0, so such a range counts as changed.
    EXPECT_FALSE(HueRangesAreNeutral(with_nan));
}

}  // namespace grade_hue_ranges_test
