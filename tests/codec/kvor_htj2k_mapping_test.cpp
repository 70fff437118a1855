#include "codec/kvor_htj2k_mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using kvor::BuildToneCurve;
using kvor::LocalScale;
using kvor::ToneForward;
using kvor::ToneInverse;

std::vector<uint8_t> Floats(const std::vector<float>& values) {
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

std::vector<float> AsFloats(const std::vector<uint8_t>& bytes) {
    std::vector<float> values(bytes.size() / 4);
    std::memcpy(values.data(), bytes.data(), bytes.size());
    return values;
}

}  // namespace

TEST(KvorHtj2kMapping, CurveWithoutFade) {
    const KvorToneCurve curve = BuildToneCurve(0.01f, 0, 0);
    EXPECT_EQ(0, curve.fade_on);
    EXPECT_EQ(1.0f, ToneForward(curve, 0.01f));  // the knee maps to exactly 1
    EXPECT_EQ(0.0f, ToneForward(curve, 0.0f));
    EXPECT_EQ(0.0f, ToneInverse(curve, 0.0f));
    EXPECT_EQ(-ToneForward(curve, 3.0f), ToneForward(curve, -3.0f));
    EXPECT_NEAR(-3.0f, ToneInverse(curve, ToneForward(curve, -3.0f)), 1e-5f);
    EXPECT_GT(LocalScale(curve, -2.0f), 0.0f);
    EXPECT_EQ(LocalScale(curve, 2.0f), LocalScale(curve, -2.0f));
}

// The fade stays off unless the knee is above 0.002 and low < high < 128 holds for the low code.
TEST(KvorHtj2kMapping, FadeSwitch) {
    struct Case {
        float knee;
        uint8_t low, high, on;
    };
    const Case cases[] = {{0.084f, 0, 3, 1}, {0.084f, 3, 3, 0},     {0.002f, 0, 3, 0},
                          {0.001f, 0, 3, 0}, {0.084f, 128, 200, 0}, {0.084f, 5, 2, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.on, BuildToneCurve(c.knee, c.low, c.high).fade_on) << c.knee << " " << int(c.low);
    }
}

// With the fade, the three pieces of F and G meet, and G undoes F.
TEST(KvorHtj2kMapping, FadedCurveIsContinuousAndInvertible) {
    const KvorToneCurve curve = BuildToneCurve(0.084f, 0, 3);
    ASSERT_EQ(1, curve.fade_on);
    EXPECT_EQ(0.0, curve.lo);
    EXPECT_NEAR(0.000984375, curve.hi, 1e-9);
    for (double at : {curve.lo, curve.hi}) {
        const float below = ToneForward(curve, static_cast<float>(at) * (1.0f - 1e-6f));
        const float above = ToneForward(curve, static_cast<float>(at) * (1.0f + 1e-6f) + 1e-12f);
        EXPECT_NEAR(below, above, 1e-4f) << at;
    }
    for (double z : {curve.ylo, curve.yhi}) {
        EXPECT_NEAR(ToneInverse(curve, static_cast<float>(z) - 1e-6f),
                    ToneInverse(curve, static_cast<float>(z) + 1e-6f), 1e-6f)
            << z;
    }
    for (float x : {0.0f, 1e-5f, 0.0005f, 0.000984375f, 0.002f, 0.1f, 7.0f, 900.0f, -0.3f}) {
        EXPECT_NEAR(x, ToneInverse(curve, ToneForward(curve, x)), std::fabs(x) * 1e-5f + 1e-9f) << x;
    }
}

// Grey stays grey; NaN and infinities count as 0; alpha is linear with step
// W/8 under the colour transform and goes through the curve otherwise.
TEST(KvorHtj2kMapping, PlanesAndReconstruction) {
    const KvorToneCurve curve = BuildToneCurve(0.02f, 0, 0);
    const float step = kvor::Htj2kBaseStep(92);
    EXPECT_FLOAT_EQ(0.0168f, step);
    const float nan = std::nanf(""), inf = INFINITY;
    const std::vector<float> pixels = {0.5f,  0.5f, 0.5f, 0.25f, nan,  inf,  -inf, 0.0f,
                                       -0.2f, 0.1f, 0.3f, 0.75f, 2.0f, 2.0f, 2.0f, -inf};
    const std::vector<uint8_t> input = Floats(pixels);
    const kvor::Htj2kPlaneShape shape{2, 2, 4, 2, true};
    std::vector<int32_t> planes(16);
    kvor::MapSamplesToPlanes(input.data(), shape, curve, step, planes.data());
    EXPECT_EQ(0, planes[4 + 0]);  // Co of the grey pixel
    EXPECT_EQ(0, planes[8 + 0]);  // Cg
    EXPECT_EQ(0, planes[1]);      // Y of the NaN and infinity pixel
    EXPECT_EQ(0, planes[12 + 3]);
    EXPECT_EQ(std::lround(0.25f * (1.0f / (step * 0.125f))), planes[12 + 0]);

    std::vector<uint8_t> output(input.size());
    kvor::ReconstructFromPlanes(planes.data(), shape, curve, step, output.data());
    const std::vector<float> back = AsFloats(output);
    EXPECT_EQ(back[0], back[1]);
    EXPECT_EQ(back[1], back[2]);
    EXPECT_NEAR(0.5f, back[0], 0.5f * 0.02f);
    EXPECT_LT(back[8], 0.0f);  // the negative red survives
    EXPECT_NEAR(0.25f, back[3], step * 0.125f);

    const kvor::Htj2kPlaneShape noTransform{2, 2, 4, 2, false};
    kvor::MapSamplesToPlanes(input.data(), noTransform, curve, step, planes.data());
    EXPECT_EQ(std::lround(ToneForward(curve, 0.25f) * (1.0f / step)), planes[12 + 0]);
}

// The luma table of the fast reconstruction gives G(j x W) exactly, for every
// code and sign, with and without the fade, for half and float output.
TEST(KvorHtj2kMapping, LumaTableEqualsTheCurve) {
    for (const KvorToneCurve& curve : {BuildToneCurve(0.002f, 0, 0), BuildToneCurve(0.084f, 2, 40)}) {
        const float step = kvor::Htj2kBaseStep(100);
        const uint32_t count = 2 * 32768;
        std::vector<int32_t> planes(count * 3, 0);
        for (uint32_t i = 0; i < count; ++i) {
            planes[i] = (i % 2 ? -1 : 1) * static_cast<int32_t>(i / 2 % 32768);
            if (i / 2 == 32767 + 1) planes[i] = 32767;
        }
        const kvor::Htj2kPlaneShape shape{count, 1, 3, 2, true};
        std::vector<uint8_t> output(count * 3 * 4);
        kvor::ReconstructFromPlanes(planes.data(), shape, curve, step, output.data());
        const std::vector<float> back = AsFloats(output);
        for (uint32_t i = 0; i < count; ++i) {
            const float expected = ToneInverse(curve, static_cast<float>(planes[i]) * step);
            if (std::isfinite(expected)) ASSERT_EQ(expected, back[i * 3 + 1]) << planes[i];
        }
    }
}
