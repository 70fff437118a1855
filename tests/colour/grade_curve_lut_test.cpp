/*
 * Checks how grade curves become a lookup table and how linear values pass through it. The tests
 * make curves from a few points, then either build a table and read its entries or call Apply, or
 * build a spline and evaluate it directly. The two routes meet in the Apply test, where the spline
 * is the reference for the table. Entries hold what a curve adds to its input, so zero means no
 * change, and they run half a table length past 1. Each test builds its own curves, so order does
 * not matter.
 */
#include "colour/grade_curve_lut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "colour/grade_colour_spaces.h"

namespace {

// The list must fit the fixed points array, as the copy checks no bounds. Slots after count keep
// their default values.
GradeCurve CurveThrough(std::initializer_list<CurvePoint> points) {
    GradeCurve curve;
    curve.count = static_cast<int32_t>(points.size());
    std::copy(points.begin(), points.end(), curve.points.begin());
    return curve;
}

TEST(CurveLut, SizesFollowTheRequest) {
    struct Case {
        int asked;
        int size;
        int width;
        float top;
    };
    // Requests are held to 2..8192. Width is size + size / 2 and top is (width - 1) / (size - 1):
    // size 2 gives 3 entries ending at 2 / 1 = 2.
    const Case cases[] = {{0, 2, 3, 2.0f},
                          {1, 2, 3, 2.0f},
                          {1024, 1024, 1536, 1535.0f / 1023.0f},
                          {10000, 8192, 12288, 12287.0f / 8191.0f}};
    for (const Case& c : cases) {
        const CurveLut lut = BuildCurveLut(GradeCurves{}, c.asked);
        EXPECT_EQ(lut.size, c.size) << c.asked;
        EXPECT_EQ(lut.width, c.width) << c.asked;
        EXPECT_EQ(lut.top, c.top) << c.asked;
        EXPECT_EQ(lut.table.size(), static_cast<size_t>(c.width) * 4) << c.asked;
    }
}

TEST(CurveLut, IdentityCurvesGiveZerosAndNoChannels) {
    GradeCurves curves;
    curves.channels[kCurveRed] = CurveThrough({{0, 0}, {0.5f, 0.5f}, {1, 1}});  // on the diagonal: still identity
    const CurveLut lut = BuildCurveLut(curves, 1024);
    EXPECT_TRUE(lut.identity);
    EXPECT_EQ(lut.channel_mask, 0);
    EXPECT_TRUE(std::all_of(lut.table.begin(), lut.table.end(), [](float v) { return v == 0.0f; }));
    EXPECT_EQ(lut.low_slope, (std::array<float, 3>{1, 1, 1}));
}

TEST(CurveLut, ChannelsFollowWhichCurvesChange) {
    GradeCurves red;
    red.channels[kCurveRed] = CurveThrough({{0, 0}, {0.5f, 0.6f}, {1, 1}});
    // Red alone sets bit 0; the master curve feeds all three channels, so it sets 1 + 2 + 4 = 7.
    EXPECT_EQ(BuildCurveLut(red, 1024).channel_mask, 1);
    GradeCurves master;
    master.channels[kCurveMaster] = CurveThrough({{0, 0}, {0.5f, 0.6f}, {1, 1}});
    EXPECT_EQ(BuildCurveLut(master, 1024).channel_mask, 7);
}

TEST(CurveLut, MasterFeedsEachChannelAndContinuesStraight) {
    GradeCurves curves;
    curves.channels[kCurveMaster] = CurveThrough({{0, 0}, {1, 0.5f}});
    const CurveLut lut = BuildCurveLut(curves, 1024);
    // Entry i holds the residual 0.5 g - g at g = i / 1023, also past 1.
    for (int i : {0, 511, 1023, 1535}) {
        const double g = i / 1023.0;
        EXPECT_NEAR(lut.table[static_cast<size_t>(i) * 4], -0.5 * g, 1e-6) << i;
        EXPECT_EQ(lut.table[static_cast<size_t>(i) * 4 + 3], 0.0f);
    }
    // The slopes are those of the curve itself, 0.5, not of the stored residual, which falls by
    // 0.5.
    EXPECT_NEAR(lut.low_slope[0], 0.5f, 1e-6f);
    EXPECT_NEAR(lut.high_slope[2], 0.5f, 1e-6f);
}

TEST(CurveSpline, NeverOvershootsBetweenPoints) {
    const CurveSpline s = BuildCurveSpline(CurveThrough({{0, 0}, {0.25f, 0.2f}, {0.75f, 0.8f}, {1, 1}}));
    for (int i = 0; i <= 1000; ++i) {
        const double x = i / 1000.0;
        // Segment k runs from point k to k + 1, so at x = 1 the last segment must be returned, not
        // the last point.
        const int k = FindCurveSegment(s, x);
        const double y = EvalCurveSpline(s, x);
        EXPECT_GE(y, std::min(s.y[k], s.y[k + 1])) << x;
        EXPECT_LE(y, std::max(s.y[k], s.y[k + 1])) << x;
    }
    EXPECT_NEAR(EvalCurveSpline(s, 0.25), 0.2, 1e-6);
}

TEST(CurveSpline, EqualXGivesAFlatSegment) {
    const CurveSpline s = BuildCurveSpline(CurveThrough({{0, 0}, {0.5f, 0.2f}, {0.5f, 0.7f}, {1, 1}}));
    // The two points at 0.5 enclose a segment of no width, where rise over run would divide by
    // zero.
    EXPECT_EQ(s.m[1], 0.0);
    EXPECT_EQ(s.m[2], 0.0);
}

TEST(CurveSpline, SeventeenPointsAreReadAsSixteenAndNeverIdentity) {
    GradeCurve curve;
    curve.count = 17;
    for (int i = 0; i < 16; ++i) curve.points[i] = {i / 15.0f, i / 15.0f};
    // All sixteen points lie on the diagonal, so the count alone makes this not an identity.
    EXPECT_FALSE(IsIdentityCurve(curve));
    EXPECT_EQ(BuildCurveSpline(curve).n, 16);
}

}  // namespace

namespace {

GradeCurve Lifted() { return CurveThrough({{0.0f, 0.0f}, {0.5f, 0.6f}, {1.0f, 1.0f}}); }

}  // namespace

// Apply works on linear values through ACEScct: inside the table it follows
// the spline, beyond it the end slopes, and it leaves untouched channels,
// NaN and infinity alone.
TEST(CurveLut, ApplyFollowsTheCurveOnTheAcesCctAxis) {
    GradeCurves curves;
    curves.channels[kCurveRed] = Lifted();
    const CurveLut lut = BuildCurveLut(curves, 1024);
    const CurveSpline red = BuildCurveSpline(curves.channels[kCurveRed]);
    for (float x : {0.001f, 0.18f, 1.0f, 50.0f}) {
        const double expected = AcesCctDecode(static_cast<float>(EvalCurveSpline(red, AcesCctEncode(x))));
        EXPECT_NEAR(lut.Apply(0, x), expected, 2e-3 * std::max(1.0, expected)) << x;
        // Compared exactly: a trip through ACEScct and back could round the value.
        EXPECT_EQ(lut.Apply(1, x), x);  // green has no curve
    }
    // Past the top (ACEScct 1.5) the curve continues straight with its end slope.
    const float far = AcesCctDecode(1.8f);
    // The last residual is carried on from top; a residual's slope is the curve's slope minus 1,
    // hence the subtraction.
    const double straight = 1.8 + (lut.high_slope[0] - 1.0) * (1.8 - lut.top) + lut.table[(lut.width - 1) * 4];
    EXPECT_NEAR(lut.Apply(0, far), AcesCctDecode(static_cast<float>(straight)), 1e-2f * far);
    EXPECT_TRUE(std::isnan(lut.Apply(0, NAN)));
    EXPECT_EQ(lut.Apply(0, INFINITY), INFINITY);
    const CurveLut identity = BuildCurveLut(GradeCurves{}, 1024);
    EXPECT_EQ(identity.Apply(0, 0.37f), 0.37f);
    // A record that was never built holds no table: whatever its flags say, it moves nothing.
    CurveLut unbuilt;
    EXPECT_EQ(unbuilt.width, 0);
    // These flags claim that every channel changes, so Apply cannot leave early because of them.
    // With size 2 the width is 3 while the table is still empty.
    unbuilt.identity = false;
    unbuilt.channel_mask = 7;
    for (const int size : {0, 2}) {
        unbuilt.size = size;
        unbuilt.width = size + size / 2;
        EXPECT_NEAR(unbuilt.Apply(0, 0.18f), 0.18f, 1e-6f) << size;
    }
}
