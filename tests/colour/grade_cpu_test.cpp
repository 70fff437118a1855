// The processor's grade: which stages run, the stage maths at its edges, bad
// pixels and bad numbers, the CDL and the channel view. Agreement with the
// viewer program itself is checked where the program runs (viewer tests).
#include "colour/grade_cpu.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

GradingParams LinearGrade() {
    GradingParams g;
    g.input_space = kInputLinearAcescg;
    g.display_space = kDisplayLinearAcescg;
    return g;
}

void ExpectNear(const GradeRgb& got, const GradeRgb& want, float tolerance = 1e-5f) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tolerance) << "channel " << k;
}

bool AllFinite(const GradeRgb& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

TEST(ApplyColorGradingToPixel, TheNeutralGradeInLinearSpacesChangesNothing) {
    const GradeRgb v{0.3f, -0.25f, 4.0f};
    EXPECT_EQ(ApplyColorGradingToPixel(v, LinearGrade()), v);
}

TEST(ApplyColorGradingToPixel, StagesRunOnlyInsideTheRangeAndWithTheirBitClear) {
    GradingParams g = LinearGrade();
    g.exposure = 1.0f;  // stage 3: x2
    g.contrast = 2.0f;  // stage 5
    g.gamma = 2.0f;     // stage 8
    const GradeRgb v{0.25f, 0.25f, 0.25f};
    ExpectNear(ApplyColorGradingToPixel(v, g, 3, 3), {0.5f, 0.5f, 0.5f});
    ExpectNear(ApplyColorGradingToPixel(v, g, 3, 5), {0.5f, 0.5f, 0.5f});  // (0.5 - 0.5) * 2 + 0.5
    EXPECT_EQ(ApplyColorGradingToPixel(v, g, 5, 3), v);                    // first past last: nothing
    g.stages_off = 1 << 3;
    ExpectNear(ApplyColorGradingToPixel(v, g, 3, 5), {0.0f, 0.0f, 0.0f});
    // The CDL ignores first stage and the bits but needs the last stage to reach 9.
    CdlValues cdl;
    cdl.offset = {0.1, 0.1, 0.1};
    g.stages_off = kGradeStageMask;
    const GradeRgb with_cdl = ApplyColorGradingToPixel(v, g, 10, 9, nullptr, &cdl);
    EXPECT_GT(with_cdl[0], v[0]);
    EXPECT_EQ(ApplyColorGradingToPixel(v, g, 0, 8, nullptr, &cdl), v);
}

TEST(ApplyColorGradingToPixel, StageMathsAtItsEdges) {
    GradingParams g = LinearGrade();
    g.gamma = 2.0f;
    ExpectNear(ApplyColorGradingToPixel({-0.25f, 0.25f, 0.0f}, g), {-0.5f, 0.5f, 0.0f});  // sign kept
    g = LinearGrade();
    g.in_black = g.in_white = 0.5f;  // divides by 0.0001, not 0
    ExpectNear(ApplyColorGradingToPixel({0.5001f, 0.5f, 0.4999f}, g), {1.0f, 0.0f, -1.0f}, 2e-3f);
    g = LinearGrade();
    g.white_balance_temp = 1.0f;
    g.white_balance_tint = 1.0f;
    g.offset = {0.01f, 0.02f, 0.03f};
    ExpectNear(ApplyColorGradingToPixel({0.5f, 0.5f, 0.5f}, g), {0.66f, 0.37f, 0.38f});
    // Hue 0 and saturation 1 leave negative components alone.
    g = LinearGrade();
    g.stages_off = ~(1 << 6) & kGradeStageMask;
    EXPECT_EQ(ApplyColorGradingToPixel({-0.2f, 0.4f, 1.3f}, g), (GradeRgb{-0.2f, 0.4f, 1.3f}));
    // Bit 6 also turns off the hue ranges.
    g.ranges.lightness = -1.0f;
    ExpectNear(ApplyColorGradingToPixel({0.2f, 0.4f, 0.6f}, g), {0.0f, 0.0f, 0.0f});
    g.stages_off |= 1 << 6;
    EXPECT_EQ(ApplyColorGradingToPixel({0.2f, 0.4f, 0.6f}, g), (GradeRgb{0.2f, 0.4f, 0.6f}));
}

// Bad pixels become black before any stage, as the viewer shows them; a
// gamma of 0 or a huge exposure never make a NaN on either road.
TEST(ApplyColorGradingToPixel, BadPixelsAndBadNumbersNeverGiveNaN) {
    GradingParams g = LinearGrade();
    g.brightness = 0.1f;
    for (const GradeRgb& bad : {GradeRgb{kNaN, 0.5f, 0.5f}, GradeRgb{0.5f, kInf, 0.5f}, GradeRgb{0.5f, 0.5f, -kInf}})
        ExpectNear(ApplyColorGradingToPixel(bad, g), {0.1f, 0.1f, 0.1f});
    g = LinearGrade();
    g.display_space = kDisplaySrgb;
    for (float gamma : {0.0f, -2.0f, kNaN, kInf}) {
        g.gamma = gamma;
        g.in_gamma = gamma;
        ExpectNear(ApplyColorGradingToPixel({0.18f, 0.18f, 0.18f}, g),
                   FromLinearAcescgCpu({0.18f, 0.18f, 0.18f}, kDisplaySrgb));
    }
    g = LinearGrade();
    g.display_space = kDisplaySrgb;
    g.exposure = 200.0f;
    const GradeRgb bright = ApplyColorGradingToPixel({0.18f, 0.18f, 0.18f}, g);
    ASSERT_TRUE(AllFinite(bright));
    ExpectNear(bright, {1.0f, 1.0f, 1.0f}, 1e-4f);
    EXPECT_TRUE(std::isfinite(StageExposureFactor(200.0f)));
    EXPECT_EQ(StageExposure(kNaN), 0.0f);
}

TEST(ApplyColorGradingToPixel, CurvesUseTheCallersTableOrTheThreadsOwn) {
    GradingParams g = LinearGrade();
    g.curves.channels[kCurveMaster].count = 3;
    g.curves.channels[kCurveMaster].points[1] = {0.5f, 0.7f};
    g.curves.channels[kCurveMaster].points[2] = {1.0f, 1.0f};
    const CurveLut lut = BuildCurveLut(g.curves, 1024);
    const GradeRgb v{0.18f, 0.05f, 2.0f};
    const GradeRgb cached = ApplyColorGradingToPixel(v, g);
    EXPECT_EQ(ApplyColorGradingToPixel(v, g, 0, 9, &lut), cached);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(cached[k], lut.Apply(k, v[k]));
    // Another grade's curves on the same thread rebuild the cache.
    GradingParams other = g;
    other.curves.channels[kCurveMaster].points[1] = {0.5f, 0.3f};
    EXPECT_LT(ApplyColorGradingToPixel(v, other)[0], v[0]);
}

TEST(ApplyCdlInAcesCct, FastFormFollowsTheExactOneAndBothLeaveTheIdentityAlone) {
    CdlValues identity;
    for (float x : {0.0f, 0.001f, 0.18f, 3.0f}) {
        ExpectNear(ApplyCdlInAcesCct({x, x, x}, identity), {x, x, x}, 1e-5f * std::max(1.0f, x));
        ExpectNear(ApplyCdlInAcesCctFast({x, x, x}, identity), {x, x, x}, 1e-4f * std::max(1.0f, x));
    }
    CdlValues cdl;
    cdl.slope = {1.2, 0.9, 1.0};
    cdl.offset = {0.02, -0.01, 0.0};
    cdl.power = {1.1, 0.8, 1.0};
    cdl.saturation = 0.7;
    for (const GradeRgb& v : {GradeRgb{0.18f, 0.05f, 0.6f}, GradeRgb{2.0f, 0.002f, -0.01f}}) {
        const GradeRgb exact = ApplyCdlInAcesCct(v, cdl);
        const GradeRgb fast = ApplyCdlInAcesCctFast(v, cdl);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(fast[k], exact[k], 1e-3f * std::max(1.0f, std::fabs(exact[k])));
    }
    // Values at or below 0 after slope and offset skip the power.
    CdlValues negative;
    negative.offset = {-0.5, -0.5, -0.5};
    negative.power = {3.0, 3.0, 3.0};
    const float unpowered = AcesCctDecode(AcesCctEncode(0.18f) - 0.5f);
    ExpectNear(ApplyCdlInAcesCct({0.18f, 0.18f, 0.18f}, negative), {unpowered, unpowered, unpowered});
}

// A correction that carries a channel past float range saturates it at 1
// (the rule for infinities) in both forms; it never turns it black nor
// spoils the other channels through the saturation's luma.
TEST(ApplyCdlInAcesCct, AChannelCarriedPastFloatRangeSaturates) {
    CdlValues overflowing;
    overflowing.slope = {40.0, 1.0, 1.0};
    overflowing.power = {4.0, 1.0, 1.0};
    for (const double saturation : {1.0, 0.6}) {
        overflowing.saturation = saturation;
        for (const auto apply : {&ApplyCdlInAcesCct, &ApplyCdlInAcesCctFast}) {
            const GradeRgb out = apply({0.18f, 0.18f, 0.05f}, overflowing);
            // Held at the range's edge, the saturation may bring it back inside: bright, never black.
            if (saturation == 1.0) EXPECT_EQ(out[0], 1.0f);
            else
                EXPECT_TRUE(std::isfinite(out[0]) && out[0] >= 1.0f) << out[0];
            for (int k = 1; k < 3; ++k) {
                EXPECT_TRUE(std::isfinite(out[k]) && out[k] > 0.0f) << saturation << " channel " << k << ": " << out[k];
                if (saturation == 1.0) EXPECT_NEAR(out[k], k == 1 ? 0.18f : 0.05f, 1e-3f);
            }
        }
    }
    // Every channel past the range: white, as OpenColorIO shows it.
    CdlValues all;
    all.slope = {1e6, 1e6, 1e6};
    ExpectNear(ApplyCdlInAcesCct({0.5f, 0.5f, 0.5f}, all), {1.0f, 1.0f, 1.0f});
}

TEST(ApplyChannelView, CopiesTheChosenChannelAndSetsAlphaToOne) {
    const std::array<float, 4> c{0.2f, 0.4f, 0.6f, 0.5f};
    EXPECT_EQ(ApplyChannelView(c, 0), (std::array<float, 4>{0.2f, 0.4f, 0.6f, 1.0f}));
    EXPECT_EQ(ApplyChannelView(c, 2), (std::array<float, 4>{0.4f, 0.4f, 0.4f, 1.0f}));
    EXPECT_EQ(ApplyChannelView(c, 4), (std::array<float, 4>{0.5f, 0.5f, 0.5f, 1.0f}));
    const float luma = 0.2126f * 0.2f + 0.7152f * 0.4f + 0.0722f * 0.6f;
    EXPECT_NEAR(ApplyChannelView(c, 5)[1], luma, 1e-6f);
    EXPECT_EQ(ApplyChannelView(c, 9)[3], 1.0f);
}

}  // namespace
