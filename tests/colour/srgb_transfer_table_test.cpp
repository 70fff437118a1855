// The sRGB tables of the 8-bit roads against the exact curves, and the
// thumbnail road that reads them against the same road with the exact curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "colour/grade_cpu.h"
#include "colour/srgb_transfer_table.h"
#include "colour/thumbnail_colour.h"

namespace {

// Negative input takes the straight part and infinity stays infinite, as nothing is clamped here.
// NaN fails the comparison and comes out of the power as NaN.
float ExactDecode(float v) { return v < 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }
// Unlike the decode, this clamps at 1, so 1.5, 40 and infinity all encode to the same value as 1.
// NaN still passes through, because std::min returns its first argument when the comparison is
// false; swapping the two arguments would turn NaN into 1.
float ExactEncode(float v) {
    return v < 0.0031308f ? 12.92f * v : 1.055f * std::pow(std::min(v, 1.0f), 1.0f / 2.4f) - 0.055f;
}

TEST(SrgbTransferTable, FollowsTheExactCurvesAndMatchesThemOutsideTheTable) {
    double worst_decode = 0.0, worst_encode = 0.0;
    // Both i and the power of two fit a float exactly, so each v is exact and the last one is
    // exactly 1.0.
    for (int i = 0; i <= 1 << 20; ++i) {  // every table step many times over, breaks and kinks included
        const float v = static_cast<float>(i) / static_cast<float>(1 << 20);
        worst_decode = std::max(worst_decode, std::abs(double(SrgbDecodeFromTable(v)) - ExactDecode(v)));
        worst_encode = std::max(worst_encode, std::abs(double(SrgbEncodeFromTable(v)) - ExactEncode(v)));
    }
    EXPECT_LT(worst_decode, 2e-5);
    EXPECT_LT(worst_encode, 2e-5);
    // Outside the table the result must equal the exact curve bit for bit in value, not just
    // within the tolerance above. The two ends, -0.0 and 1.0, are held to this as well.
    for (const float v : {-0.5f, -0.0f, 1.0f, 1.5f, 40.0f, std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(SrgbDecodeFromTable(v), ExactDecode(v)) << v;
        EXPECT_EQ(SrgbEncodeFromTable(v), ExactEncode(v)) << v;
    }
    // NaN needs its own check, since it never compares equal, not even to itself.
    EXPECT_TRUE(std::isnan(SrgbDecodeFromTable(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(SrgbEncodeFromTable(std::numeric_limits<float>::quiet_NaN())));
}

// A ramp through every code value on each channel, with some values above 1.
// The falling channel starts at 1.05, not 1.1: 1.1 - i/255 is a half code
// value (280.5 - i) everywhere, and a road that keeps the colour exactly
// lands each of those on a rounding edge.
std::vector<float> Ramp(int count) {
    std::vector<float> pixels;
    for (int i = 0; i < count; ++i) {
        const float v = static_cast<float>(i) / 255.0f;
        // The second channel climbs three times as fast and wraps at 1.2, so it passes through the
        // range above 1 twice. The three channels differ in most pixels, which gives the
        // saturation and the display matrices something to work on.
        pixels.insert(pixels.end(), {v, std::fmod(v * 3.0f, 1.2f), 1.05f - v, 1.0f});
    }
    return pixels;
}

// The road pixel by pixel with the exact curves.
std::vector<uint8_t> ExactRoad(const std::vector<float>& pixels, const ThumbnailColour& colour) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // The order of the stages matters: input to linear, grade, CDL, display encoding, and the
        // channel view last, on encoded values. It has to follow the order of
        // ApplyThumbnailColour, or the comparison measures more than the tables.
        GradeRgb c = ToLinearAcescgCpu({pixels[i], pixels[i + 1], pixels[i + 2]}, colour.grade.input_space);
        c = ApplyColorGradingToPixel(c, colour.grade, 1, 8);
        if (colour.cdl) c = ApplyCdlInAcesCctFast(c, *colour.cdl);
        c = FromLinearAcescgCpu(c, colour.grade.display_space);
        for (const float v : ApplyChannelView({c[0], c[1], c[2], pixels[i + 3]}, colour.grade.mask))
            bytes.push_back(UnitFloatToByte(v));
    }
    return bytes;
}

TEST(SrgbTransferTable, ThumbnailsKeepTheirPixelsWithinOneStepOnEveryGrade) {
    struct Case {
        // Printed with a failed check, to tell which row of the table it came from.
        const char* what;
        int input_space;
        int display_space;
        float exposure, gamma, contrast, saturation;
        int mask;
        bool cdl;
    };
    const Case cases[] = {
        {"untouched sRGB", kInputSrgb, kDisplaySrgb, 0.0f, 1.0f, 1.0f, 1.0f, kMaskAll, false},
        {"exposure up", kInputSrgb, kDisplaySrgb, 1.25f, 1.0f, 1.0f, 1.0f, kMaskAll, false},
        {"exposure down, gamma", kInputSrgb, kDisplaySrgb, -2.0f, 1.4f, 1.0f, 1.0f, kMaskAll, false},
        {"contrast and saturation", kInputSrgb, kDisplaySrgb, 0.5f, 1.0f, 1.3f, 0.4f, kMaskAll, false},
        {"P3 display", kInputSrgb, kDisplayP3, 0.75f, 0.8f, 1.0f, 1.5f, kMaskAll, false},
        {"linear input", kInputLinearSrgb, kDisplaySrgb, 0.0f, 1.0f, 1.0f, 1.0f, kMaskAll, false},
        {"luma view", kInputSrgb, kDisplaySrgb, 0.3f, 1.0f, 0.8f, 1.0f, 5, false},
        {"CDL", kInputSrgb, kDisplaySrgb, 0.0f, 1.0f, 1.0f, 1.0f, kMaskAll, true},
        {"Rec.709 display keeps the exact curve", kInputSrgb, kDisplayRec709, 0.5f, 1.0f, 1.0f, 1.0f, kMaskAll, false},
    };
    const std::vector<float> ramp = Ramp(256);
    for (const Case& c : cases) {
        ThumbnailColour colour;
        colour.grade.input_space = c.input_space;
        colour.grade.display_space = c.display_space;
        colour.grade.exposure = c.exposure;
        colour.grade.gamma = c.gamma;
        colour.grade.contrast = c.contrast;
        colour.grade.saturation = c.saturation;
        colour.grade.mask = c.mask;
        // Without this the CDL stays unset and ExactRoad skips that stage.
        if (c.cdl) colour.cdl = CdlValues{{1.1, 0.9, 1.0}, {0.02, 0.0, -0.01}, {1.2, 1.0, 0.9}, 0.8};
        // ExactRoad calls the fast CDL too, so the CDL's own approximation does not count as a
        // table error.
        colour.fast_cdl = true;
        const std::vector<uint8_t> fast = ApplyThumbnailColour(ramp, 256, 1, colour);
        const std::vector<uint8_t> exact = ExactRoad(ramp, colour);
        // The loop below indexes both lists by the size of one, so a difference in length has to
        // end the test here.
        ASSERT_EQ(fast.size(), exact.size()) << c.what;
        int worst = 0, moved = 0;
        for (size_t i = 0; i < fast.size(); ++i) {
            const int step = std::abs(int(fast[i]) - int(exact[i]));
            worst = std::max(worst, step);
            moved += step != 0;
        }
        EXPECT_LE(worst, 1) << c.what;
        // 256 pixels of four bytes make 1024 bytes, of which at most 4 may differ. The limit of
        // one step alone would let a table that is slightly off everywhere pass.
        EXPECT_LE(moved, 4) << c.what << ": a step only where the exact value sits on a rounding edge";
    }
}

}  // namespace
