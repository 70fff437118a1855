/*
 * Two helpers for reading raw pixels are tested: widening a 16-bit half to a float, and fetching
 * one pixel from a buffer as four floats. The half conversion is checked first at its edge values
 * and then against the arithmetic definition for every finite pattern. The pixel tests take the
 * pixel's index, the component type and the component count, and cover bytes, halves and floats.
 * They also fix what a pixel with fewer than four components gives for the rest.
 */
#include "foundation/pixel_helpers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Comparing bits tells -0.0 from 0.0, which compare equal as floats, and lets a NaN match itself,
// which it never does as a float.
std::uint32_t BitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

TEST(HalfToFloat, ConvertsEdgeValuesExactly) {
    struct Case {
        std::uint16_t half;
        std::uint32_t floatBits;
    };
    const std::vector<Case> cases = {
        {0x0000, BitsOf(0.0f)},
        {0x8000, BitsOf(-0.0f)},
        {0x3C00, BitsOf(1.0f)},
        {0xC000, BitsOf(-2.0f)},
        {0x3555, BitsOf(0.333251953125f)},
        {0x0001, BitsOf(std::ldexp(1.0f, -24))},  // smallest subnormal
        {0x8001, BitsOf(-std::ldexp(1.0f, -24))},
        {0x03FF, BitsOf(std::ldexp(1023.0f, -24))},  // largest subnormal
        {0x0400, BitsOf(std::ldexp(1.0f, -14))},     // smallest normal
        {0x7BFF, BitsOf(65504.0f)},                  // largest finite
        {0x7C00, 0x7F800000u},                       // +infinity
        {0xFC00, 0xFF800000u},                       // -infinity
        {0x7E00, 0x7FC00000u},                       // quiet NaN
        {0xFE00, 0xFFC00000u},                       // quiet NaN with its sign
        {0x7D01, 0x7FA02000u},                       // signalling NaN: payload carried over
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BitsOf(HalfToFloat(c.half)), c.floatBits) << std::hex << c.half;
    }
}

// The table above covers infinities and NaNs, so patterns with exponent 31 are skipped; 63,488 of
// the 65,536 remain.
TEST(HalfToFloat, MatchesTheDefinitionForEveryFiniteValue) {
    for (std::uint32_t h = 0; h <= 0xFFFF; ++h) {
        const int exponent = (h >> 10) & 0x1F;
        if (exponent == 31) {
            continue;
        }
        // An exponent of 0 has no implied leading 1, so the fraction counts steps of 2^-24.
        // Otherwise 0x3555 has exponent 13 and fraction 341, giving (1 + 341/1024) * 2^-2 =
        // 0.333251953125.
        const float magnitude = exponent == 0
                                    ? std::ldexp(static_cast<float>(h & 0x3FF), -24)
                                    : std::ldexp(1.0f + static_cast<float>(h & 0x3FF) / 1024.0f, exponent - 15);
        const float expected = (h & 0x8000) ? -magnitude : magnitude;
        ASSERT_EQ(BitsOf(HalfToFloat(static_cast<std::uint16_t>(h))), BitsOf(expected)) << std::hex << h;
    }
}

// Bytes are divided by 255. Pixel 2 of three components starts at byte 6, where 51 gives 0.2 and
// 102 gives 0.4. With no fourth component, alpha is 1.
TEST(ReadPixelRgba, ReadsBytes) {
    const std::vector<std::uint8_t> rgb = {0, 0, 0, 1, 1, 1, 51, 102, 255, 9, 9, 9};
    const auto pixel = ReadPixelRgba(rgb.data(), 2, 0x1401 /* GL_UNSIGNED_BYTE */, 3);
    EXPECT_FLOAT_EQ(pixel[0], 0.2f);
    EXPECT_FLOAT_EQ(pixel[1], 0.4f);
    EXPECT_EQ(pixel[2], 1.0f);
    EXPECT_EQ(pixel[3], 1.0f);

    const std::vector<std::uint8_t> rgba = {1, 2, 3, 4, 255, 0, 255, 255};
    const auto second = ReadPixelRgba(rgba.data(), 1, 0x1401, 4);
    EXPECT_EQ(second[0], 1.0f);
    EXPECT_EQ(second[1], 0.0f);
    EXPECT_EQ(second[3], 1.0f);
}

// Pixel 1 starts at the fifth half. Negative values and values above 1 come through as stored.
TEST(ReadPixelRgba, ReadsHalvesWithAlphaFromTheFourthComponent) {
    const std::vector<std::uint16_t> rgba = {0, 0, 0, 0, 0x3C00, 0xC000, 0x7BFF, 0x3800};
    const auto pixel = ReadPixelRgba(rgba.data(), 1, 0x140B, 4);
    EXPECT_EQ(pixel[0], 1.0f);
    EXPECT_EQ(pixel[1], -2.0f);
    EXPECT_EQ(pixel[2], 65504.0f);  // not clamped
    EXPECT_EQ(pixel[3], 0.5f);
}

TEST(ReadPixelRgba, ReadsFloatsFromAnUnalignedBuffer) {
    const float rgb[6] = {0, 0, 0, 1.5f, -0.25f, 8.0f};
    // The extra byte lets the floats start one past the vector's aligned start, an address where
    // reading through a float pointer would be undefined.
    std::vector<unsigned char> storage(sizeof(rgb) + 1);
    std::memcpy(storage.data() + 1, rgb, sizeof(rgb));
    const auto pixel = ReadPixelRgba(storage.data() + 1, 1, 0x1406, 3);
    EXPECT_EQ(pixel[0], 1.5f);
    EXPECT_EQ(pixel[1], -0.25f);
    EXPECT_EQ(pixel[2], 8.0f);
    EXPECT_EQ(pixel[3], 1.0f);
}

TEST(ReadPixelRgba, NeverReadsPastANarrowPixel) {
    // A one-component buffer sized exactly to its pixels: the missing colours
    // read as 0 instead of the bytes after the buffer (caught by ASan/valgrind).
    const std::vector<float> grey = {0.25f, 0.75f};
    // Pixel 1 is the last one, so reading a second component would already leave the buffer.
    const auto pixel = ReadPixelRgba(grey.data(), 1, 0x1406, 1);
    EXPECT_EQ(pixel[0], 0.75f);
    EXPECT_EQ(pixel[1], 0.0f);
    EXPECT_EQ(pixel[2], 0.0f);
    EXPECT_EQ(pixel[3], 1.0f);
}

}  // namespace
