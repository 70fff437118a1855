/*
 * Computes the colour conversions of the grade and prints their constants as shader text. A
 * conversion into ACEScg decodes each channel and then applies matrices; one out of it applies the
 * matrix and then encodes, since the matrices expect linear light. GradeConstantsGlsl writes out
 * the same gc values that the functions here compute with, which keeps the two sides on equal
 * numbers. The formulas themselves are not printed, so a changed curve or branch has to be carried
 * over to the shader by hand.
 */
#include "colour/grade_colour_spaces.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace gc = grade_constants;

namespace {

// Negative values take the straight branch and keep their sign, so the power only sees a positive
// base.
float SrgbDecode(float v) { return v < 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }

// An upper limit is enough here, as the power branch is not reached below 0.0031308. Highlights
// above 1 encode to 1.
float SrgbEncode(float v) {
    return v < 0.0031308f ? 12.92f * v : 1.055f * std::pow(std::min(v, 1.0f), 1.0f / 2.4f) - 0.055f;
}

float AdobeRgbDecode(float v) { return v > 0.0f ? std::pow(v, 2.19921875f) : v; }

float ProPhotoDecode(float v) { return v < 0.031248f ? v * 0.0625f : std::pow(v, 1.8f); }

float ClampedPow(float v, float p) { return std::pow(std::clamp(v, 0.0f, 1.0f), p); }

float Rec2020Encode(float v) { return v < 0.0181f ? 4.5f * v : 1.099f * ClampedPow(v, 0.45f) - 0.099f; }

float AcesFilm(float x) { return std::clamp(x * (2.51f * x + 0.03f) / (x * (2.43f * x + 0.59f) + 0.14f), 0.0f, 1.0f); }

// The weights add up to 1, so the luma of a grey is the grey itself.
float Luma(const GradeRgb& v) {
    return gc::kLumaWeights[0] * v[0] + gc::kLumaWeights[1] * v[1] + gc::kLumaWeights[2] * v[2];
}

// One scale for all three channels keeps their ratios, and d then pulls them towards the grey m.
// For (4, 0, 0) the luma is 0.85, m is about 0.5 and d about 0.145, which gives roughly (2.08,
// 0.07, 0.07). A channel can thus still exceed 1, and the encoding after it has to limit that.
GradeRgb Aces2LinearToneMap(const GradeRgb& x) {
    const float lum = Luma(x);
    const float lp = std::pow(std::max(lum, 0.0f), 1.15f);
    const float m = lp / (lp + std::pow(0.85f, 1.15f));
    const float scale = m / std::max(lum, 1e-5f);
    const float d = std::clamp((m - 0.1f) / (1.2f - 0.1f), 0.0f, 1.0f) * 0.4f;
    GradeRgb out{};
    for (int c = 0; c < 3; ++c) {
        const float y = x[c] * scale;
        out[c] = y + (m - y) * d;
    }
    return out;
}

template <typename F>
GradeRgb EachChannel(const GradeRgb& v, F f) {
    return {f(v[0]), f(v[1]), f(v[2])};
}

// Rounding down rather than towards zero makes negatives wrap as well: -0.25 becomes 0.75.
float Fract(float x) { return x - std::floor(x); }

// Prints a float so that GLSL reads back the same single-precision value.
std::string GlslFloat(float value) {
    char text[32];
    // Nine significant digits are enough to restore any finite float exactly.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    std::string out = text;
    // A whole number prints without a point, and GLSL would read it as an integer; 1 becomes 1.0,
    // while 1e+10 is already a float.
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

// GLSL fills a mat3 column by column, so the rows listed here become its columns. In the shader v
// * M therefore gives what MultiplyRows gives, and M * v does not.
std::string GlslMatrix(std::string_view name, const GradeMatrix& m) {
    std::string out = "        const mat3 " + std::string(name) + " = mat3(";
    for (size_t i = 0; i < m.size(); ++i) out += (i == 0 ? "" : ", ") + GlslFloat(m[i]);
    return out + ");\n";
}

template <size_t N>
std::string GlslFloatArray(std::string_view name, const std::array<float, N>& values) {
    std::string out =
        "        const float " + std::string(name) + "[" + std::to_string(N) + "] = float[" + std::to_string(N) + "](";
    for (size_t i = 0; i < N; ++i) out += (i == 0 ? "" : ", ") + GlslFloat(values[i]);
    return out + ");\n";
}

std::string GlslConstFloat(std::string_view name, float value) {
    return "        const float " + std::string(name) + " = " + GlslFloat(value) + ";\n";
}

}  // namespace

GradeRgb MultiplyRows(const GradeMatrix& m, const GradeRgb& v) {
    return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
            m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

// A power of 1 (untouched gamma and levels, the usual case) is exact without
// the call, which would otherwise dominate grading a picture on the CPU.
float SignedPow(float x, float p) {
    if (p == 1.0f) return x;
    // The sign is taken off and put back because a negative base with a fractional power is NaN;
    // -4 to the power 0.5 gives -2.
    return x < 0.0f ? -std::pow(-x, p) : std::pow(x, p);
}

// Zero and negatives fall on the straight part, so log2 only sees positive values. 0 encodes to
// about 0.073 and 0.18 to about 0.414.
float AcesCctEncode(float x) {
    return x <= gc::kCctLinearBreak ? gc::kCctSlope * x + gc::kCctIntercept : (std::log2(x) + 9.72f) / 17.52f;
}

// kCctCodeBreak is the code of kCctLinearBreak, so both directions change branch at the same
// point.
float AcesCctDecode(float c) {
    return c <= gc::kCctCodeBreak ? (c - gc::kCctIntercept) / gc::kCctSlope : std::exp2(c * 17.52f - 9.72f);
}

float LogC3ToLinear(float x) {
    if (x > 0.14965783f) return (std::pow(10.0f, (x - 0.385537f) / 0.247190f) - 0.052272f) / 5.555556f;
    return (x - 0.092809f) / 5.367655f;
}

float LogC4ToLinear(float x) {
    constexpr double a = (262144.0 - 16.0) / 117.45;
    constexpr double b = (1023.0 - 95.0) / 1023.0;
    constexpr double c = 95.0 / 1023.0;
    // s is the slope and t the value of the curve below at x = 0, so the line used for negative
    // codes continues it without a jump or a kink. Both need library calls, hence statics worked
    // out once.
    static const float s = static_cast<float>(7.0 * std::log(2.0) * std::exp2(7.0 - 14.0 * c / b) / (a * b));
    static const float t = static_cast<float>((std::exp2(6.0 - 14.0 * c / b) - 64.0) / a);
    if (x < 0.0f) return x * s + t;
    return (std::exp2(14.0f * (x - static_cast<float>(c)) / static_cast<float>(b) + 6.0f) - 64.0f) /
           static_cast<float>(a);
}

GradeRgb ToLinearAcescgCpu(const GradeRgb& rgb, int32_t input_space) {
    switch (input_space) {
        case 1: return MultiplyRows(gc::kSrgbToAp1, EachChannel(rgb, SrgbDecode));
        case 2: return MultiplyRows(gc::kAp0ToAp1, rgb);
        case 3: return MultiplyRows(gc::kAdobeRgbToAp1, EachChannel(rgb, AdobeRgbDecode));
        case 4: return MultiplyRows(gc::kProPhotoToAp1, EachChannel(rgb, ProPhotoDecode));
        case 5: return MultiplyRows(gc::kSrgbToAp1, rgb);
        // Read from the inside out: decode the log, go to AP0, then to AP1.
        case 6: return MultiplyRows(gc::kAp0ToAp1, MultiplyRows(gc::kAwg3ToAp0, EachChannel(rgb, LogC3ToLinear)));
        case 7: return MultiplyRows(gc::kAp0ToAp1, MultiplyRows(gc::kAwg4ToAp0, EachChannel(rgb, LogC4ToLinear)));
        default: return rgb;
    }
}

GradeRgb FromLinearAcescgCpu(const GradeRgb& rgb, int32_t display_space) {
    switch (display_space) {
        case 1: return EachChannel(MultiplyRows(gc::kAp1ToSrgb, rgb), SrgbEncode);
        case 2:
            return EachChannel(MultiplyRows(gc::kAp1ToSrgb, rgb), [](float v) { return ClampedPow(v, 1.0f / 2.4f); });
        case 3:
            return EachChannel(MultiplyRows(gc::kAp1ToDciP3, rgb), [](float v) { return ClampedPow(v, 1.0f / 2.6f); });
        case 4: return EachChannel(MultiplyRows(gc::kAp1ToRec2020, rgb), Rec2020Encode);
        case 5: return EachChannel(MultiplyRows(gc::kAp1ToDciP3, rgb), SrgbEncode);
        case 6: return EachChannel(MultiplyRows(gc::kAp1ToSrgb, rgb), AcesFilm);
        case 7: return EachChannel(Aces2LinearToneMap(MultiplyRows(gc::kAp1ToSrgb, rgb)), SrgbEncode);
        default: return rgb;
    }
}

GradeRgb rgb2hsv(const GradeRgb& c) {
    // The larger of green and blue goes first in p, and q then starts with the largest of all
    // three. The other constants carry the hue offset of the case chosen. For (1, 0, 0.5) q is {1,
    // 0, -1, 0.5}, so the hue is |-1 + 0.5 / 6| = 0.917, or 330 degrees.
    const bool g_over_b = c[1] >= c[2];
    const std::array<float, 4> p = g_over_b ? std::array<float, 4>{c[1], c[2], 0.0f, -1.0f / 3.0f}
                                            : std::array<float, 4>{c[2], c[1], -1.0f, 2.0f / 3.0f};
    const bool r_over_p = c[0] >= p[0];
    const std::array<float, 4> q =
        r_over_p ? std::array<float, 4>{c[0], p[1], p[2], p[0]} : std::array<float, 4>{p[0], p[1], p[3], c[0]};
    const float d = q[0] - std::min(q[3], q[1]);
    // Keeps the divisions defined for greys, where d is 0, and for black, where q[0] is 0 too;
    // both get hue 0 and saturation 0.
    constexpr float e = 1.0e-10f;
    return {std::fabs(q[2] + (q[3] - q[1]) / (6.0f * d + e)), d / (q[0] + e), q[0]};
}

GradeRgb HsvToRgb(const GradeRgb& hsv) {
    constexpr std::array<float, 3> kOffsets{1.0f, 2.0f / 3.0f, 1.0f / 3.0f};
    GradeRgb out{};
    for (int c = 0; c < 3; ++c) {
        const float p = std::fabs(Fract(hsv[0] + kOffsets[c]) * 6.0f - 3.0f);
        // Saturation is not limited, so 1.5 at full value takes the lowest channel to -0.5.
        out[c] = hsv[2] * ((1.0f - hsv[1]) + hsv[1] * std::clamp(p - 1.0f, 0.0f, 1.0f));
    }
    return out;
}

std::string SpaceNameAt(const std::vector<std::string>& names, int index) {
    if (index < 0 || index >= static_cast<int>(names.size())) return "-";
    return names[static_cast<size_t>(index)];
}

// The quoted names are the ones the shader sees, and some differ from the C++ names, such as
// kHueRangeCentre for kHueRangeCentres.
std::string GradeConstantsGlsl() {
    std::string out = "// grade constants, shared with the processor's grade\n";
    out += GlslMatrix("AP0_to_AP1", gc::kAp0ToAp1);
    out += GlslMatrix("sRGB_to_AP1", gc::kSrgbToAp1);
    out += GlslMatrix("AP1_to_sRGB", gc::kAp1ToSrgb);
    out += GlslMatrix("AP1_to_Rec2020", gc::kAp1ToRec2020);
    out += GlslMatrix("AP1_to_DCIP3", gc::kAp1ToDciP3);
    out += GlslMatrix("ProPhoto_to_AP1", gc::kProPhotoToAp1);
    out += GlslMatrix("AdobeRGB_to_AP1", gc::kAdobeRgbToAp1);
    out += GlslMatrix("AWG3_to_AP0", gc::kAwg3ToAp0);
    out += GlslMatrix("AWG4_to_AP0", gc::kAwg4ToAp0);
    out += "        const vec3 kLumaWeights = vec3(" + GlslFloat(gc::kLumaWeights[0]) + ", " +
           GlslFloat(gc::kLumaWeights[1]) + ", " + GlslFloat(gc::kLumaWeights[2]) + ");\n";
    out += GlslConstFloat("kCctLinearBreak", gc::kCctLinearBreak);
    out += GlslConstFloat("kCctSlope", gc::kCctSlope);
    out += GlslConstFloat("kCctIntercept", gc::kCctIntercept);
    out += GlslConstFloat("kCctCodeBreak", gc::kCctCodeBreak);
    out += GlslFloatArray("kHueRangeCentre", gc::kHueRangeCentres);
    out += GlslFloatArray("kHueRangeSpanInv", gc::kHueRangeSpanInverse);
    return out;
}
