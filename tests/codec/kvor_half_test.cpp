#include "codec/kvor_half.h"

#include <gtest/gtest.h>

#include <Imath/half.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "codec/kvor_simd.h"

namespace {

uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float FromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool IsNanHalf(uint16_t h) { return (h & 0x7C00u) == 0x7C00u && (h & 0x3FFu) != 0; }

Imath::half ImathHalf(uint16_t bits) {
    Imath::half value;
    value.setBits(bits);
    return value;
}

}  // namespace

// Every half widens exactly as Imath widens it, and narrows back to itself.
TEST(KvorHalf, AllHalvesMatchImathAndRoundTrip) {
    for (uint32_t h = 0; h <= 0xFFFFu; ++h) {
        const uint16_t half = static_cast<uint16_t>(h);
        const float ours = kvor::kvorHalfToFloat(half);
        const float imath = static_cast<float>(ImathHalf(half));
        if (IsNanHalf(half)) {
            ASSERT_TRUE(std::isnan(ours)) << h;
            ASSERT_TRUE(IsNanHalf(kvor::kvorFloatToHalf(ours))) << h;
            ASSERT_EQ(half & 0x8000u, kvor::kvorFloatToHalf(ours) & 0x8000u) << h;
            continue;
        }
        ASSERT_EQ(Bits(imath), Bits(ours)) << std::hex << h;
        ASSERT_EQ(half, kvor::kvorFloatToHalf(ours)) << std::hex << h;
    }
}

// Floats between neighbouring halves, at the midpoints and just beside them,
// round as Imath rounds them (nearest, ties to even) across every exponent.
TEST(KvorHalf, FloatsBetweenHalvesRoundAsImath) {
    for (uint32_t h = 0; h < 0x7C00u; ++h) {
        const float low = kvor::kvorHalfToFloat(static_cast<uint16_t>(h));
        const float high = kvor::kvorHalfToFloat(static_cast<uint16_t>(h + 1));
        const float middle = low + (high - low) * 0.5f;
        for (float x :
             {middle, std::nextafter(middle, 0.0f), std::nextafter(middle, 1e9f), -middle, std::nextafter(low, 1e9f)}) {
            ASSERT_EQ(Imath::half(x).bits(), kvor::kvorFloatToHalf(x)) << x;
        }
    }
}

TEST(KvorHalf, EdgesOfTheRange) {
    EXPECT_EQ(0x7BFFu, kvor::kvorFloatToHalf(65519.0f));
    EXPECT_EQ(0x7C00u, kvor::kvorFloatToHalf(65520.0f));
    EXPECT_EQ(0xFC00u, kvor::kvorFloatToHalf(-1e30f));
    EXPECT_EQ(0x7C00u, kvor::kvorFloatToHalf(std::numeric_limits<float>::infinity()));
    EXPECT_EQ(std::ldexp(1.0f, -24), kvor::kvorHalfToFloat(0x0001));
    EXPECT_EQ(0x0001u, kvor::kvorFloatToHalf(std::ldexp(1.0f, -24)));
    EXPECT_EQ(0x0000u, kvor::kvorFloatToHalf(std::ldexp(1.0f, -25)));  // a tie rounds to even zero
    EXPECT_EQ(0x8000u, kvor::kvorFloatToHalf(-0.0f));
    EXPECT_EQ(0x80000000u, Bits(kvor::kvorHalfToFloat(0x8000)));
    EXPECT_EQ(0x00000000u, Bits(kvor::kvorHalfToFloat(0x0000)));
    // A NaN stays a quiet NaN of the same sign.
    const uint16_t nan = kvor::kvorFloatToHalf(FromBits(0xFF800001u));
    EXPECT_TRUE(IsNanHalf(nan));
    EXPECT_EQ(0xFE00u, nan & 0xFE00u);
}

// The vector run conversion equals the scalar one for every non-NaN value,
// at lengths with and without a tail.
TEST(KvorHalf, RunConversionEqualsScalar) {
    std::vector<float> floats;
    for (uint32_t h = 0; h <= 0xFFFFu; ++h) {
        const float value = kvor::kvorHalfToFloat(static_cast<uint16_t>(h));
        if (!std::isnan(value)) {
            floats.push_back(value);
            floats.push_back(std::nextafter(value, 0.0f));
            floats.push_back(value * 1.0003f);
        }
    }
    floats.push_back(1e-30f);
    floats.push_back(-70000.0f);
    std::vector<uint16_t> halves(floats.size());
    kvor::kvorFloatsToHalves(floats.data(), halves.data(), floats.size());
    for (std::size_t i = 0; i < floats.size(); ++i) {
        ASSERT_EQ(kvor::kvorFloatToHalf(floats[i]), halves[i]) << floats[i];
    }
}

// Any non-empty KVOR_NO_SIMD, "0" included, turns the vector paths off; an
// empty one does not. The switch is read once, so each case runs in a fresh process.
TEST(KvorSimdSwitch, AnyNonEmptyValueTurnsTheVectorPathsOff) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* value;
        bool enabled;
    };
    for (const Case& c : {Case{"0", false}, Case{"1", false}, Case{"off", false}, Case{"", true}}) {
        EXPECT_EXIT(
            {
                setenv("KVOR_NO_SIMD", c.value, 1);
                std::_Exit(kvor::kvorSimdEnabled() == c.enabled ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << "\"" << c.value << "\"";
    }
}
