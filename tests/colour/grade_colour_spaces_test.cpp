// The processor's built-in colour spaces: branch thresholds, untouched
// indexes, and that the viewer program is handed exactly the same constants.
#include "colour/grade_colour_spaces.h"

#include <cmath>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "colour/builtin_colour_spaces.h"

namespace {

TEST(ToLinearAcescgCpu, UnknownSpacesAndLinearAcescgPassUnchanged) {
    const GradeRgb v{0.3f, -0.2f, 1.7f};
    for (int space : {-1, 0, 8}) EXPECT_EQ(ToLinearAcescgCpu(v, space), v) << space;
    for (int display : {-1, 0, 9}) EXPECT_EQ(FromLinearAcescgCpu(v, display), v) << display;
}

TEST(ToLinearAcescgCpu, DecodingsTakeTheirBranchesAtTheDocumentedThresholds) {
    // Greys stay grey through every input matrix (rows sum to about 1), so
    // the decoding alone decides the value.
    const auto grey = [](float v, int space) { return ToLinearAcescgCpu({v, v, v}, space)[1]; };
    EXPECT_NEAR(grey(0.031247f, 4), 0.031247f * 0.0625f, 2e-6f);      // ProPhoto: linear just below 0.031248
    EXPECT_NEAR(grey(0.03125f, 4), std::pow(0.03125f, 1.8f), 2e-6f);  // and the power at 0.03125
    EXPECT_NEAR(grey(-0.2f, 4), -0.2f * 0.0625f, 2e-6f);              // negatives take the linear branch
    EXPECT_NEAR(grey(-0.2f, 1), -0.2f / 12.92f, 2e-5f);
    EXPECT_NEAR(grey(-0.2f, 3), -0.2f, 2e-5f);  // Adobe RGB leaves 0 and below alone
    EXPECT_NEAR(grey(0.0f, 3), 0.0f, 1e-7f);
    EXPECT_NEAR(LogC3ToLinear(0.1496f), (0.1496f - 0.092809f) / 5.367655f, 1e-7f);
    EXPECT_NEAR(LogC3ToLinear(0.1497f), (std::pow(10.0f, (0.1497f - 0.385537f) / 0.24719f) - 0.052272f) / 5.555556f,
                1e-7f);
    EXPECT_NEAR(LogC3ToLinear(0.391007f), 0.18f, 1e-4f);  // mid grey at EI 800
    // LogC4's two branches meet at 0.
    EXPECT_NEAR(LogC4ToLinear(-1e-6f), LogC4ToLinear(0.0f), 1e-6f);
    EXPECT_NEAR(LogC4ToLinear(0.0f), -0.018057f, 1e-6f);
}

TEST(FromLinearAcescgCpu, DisplayEncodingsClampWhereTheViewerDoes) {
    const GradeRgb white = FromLinearAcescgCpu({1.0f, 1.0f, 1.0f}, 1);
    for (float c : white) EXPECT_NEAR(c, 1.0f, 1e-4f);
    for (float c : FromLinearAcescgCpu({4.0f, 4.0f, 4.0f}, 1)) EXPECT_NEAR(c, 1.0f, 1e-4f);
    for (float c : FromLinearAcescgCpu({-0.1f, -0.1f, -0.1f}, 1)) EXPECT_LT(c, 0.0f);  // sRGB's toe is not clamped
    for (float c : FromLinearAcescgCpu({-0.1f, -0.1f, -0.1f}, 2)) EXPECT_EQ(c, 0.0f);
}

TEST(AcesCct, EncodeAndDecodeAreInverseOnBothBranches) {
    for (float x : {-0.01f, 0.0f, 0.005f, 0.0078125f, 0.18f, 1.0f, 100.0f}) {
        EXPECT_NEAR(AcesCctDecode(AcesCctEncode(x)), x, 1e-5f * std::max(1.0f, x)) << x;
    }
    EXPECT_EQ(SignedPow(-0.25f, 0.5f), -0.5f);
}

TEST(HsvPair, RoundTripsColoursAndKeepsGreysWithoutSaturation) {
    for (const GradeRgb& c : {GradeRgb{0.8f, 0.3f, 0.02f}, GradeRgb{0.05f, 0.5f, 0.9f}, GradeRgb{0.4f, 0.4f, 0.4f}}) {
        const GradeRgb back = HsvToRgb(rgb2hsv(c));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], c[k], 1e-5f);
    }
    EXPECT_NEAR(rgb2hsv({0.4f, 0.4f, 0.4f})[1], 0.0f, 1e-6f);
}

TEST(SpaceNameAt, GivesADashOutsideTheList) {
    const auto& names = BuiltinInputSpaceNames();
    EXPECT_EQ(SpaceNameAt(names, 0), "Linear ACEScg");
    EXPECT_EQ(SpaceNameAt(names, -1), "-");
    EXPECT_EQ(SpaceNameAt(names, static_cast<int>(names.size())), "-");
}

// Every float the viewer program declares reads back as the processor's own
// single-precision constant, so the two roads cannot drift apart.
TEST(GradeConstantsGlsl, DeclaresTheProcessorsFloatsExactly) {
    const std::string text = GradeConstantsGlsl();
    const std::regex matrix(R"(const mat3 (\w+) = mat3\(([^)]*)\);)");
    const std::pair<const char*, const GradeMatrix*> expected[] = {
        {"sRGB_to_AP1", &grade_constants::kSrgbToAp1}, {"AP0_to_AP1", &grade_constants::kAp0ToAp1},
        {"AP1_to_sRGB", &grade_constants::kAp1ToSrgb}, {"AP1_to_DCIP3", &grade_constants::kAp1ToDciP3},
        {"AWG4_to_AP0", &grade_constants::kAwg4ToAp0}, {"AdobeRGB_to_AP1", &grade_constants::kAdobeRgbToAp1},
    };
    int found = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), matrix); it != std::sregex_iterator(); ++it) {
        for (const auto& [name, values] : expected) {
            if ((*it)[1] != name) continue;
            ++found;
            const std::string numbers = (*it)[2];
            size_t at = 0;
            for (float want : *values) {
                size_t used = 0;
                const float got = std::stof(numbers.substr(at), &used);
                EXPECT_EQ(got, want) << name;
                at += used + 1;
            }
        }
    }
    EXPECT_EQ(found, 6);
    EXPECT_NE(text.find("const float kHueRangeCentre[6] = float[6](4.32516479, 62.0047112,"), std::string::npos)
        << text;
}

}  // namespace
