/*
 * Converts single colours into and out of linear ACEScg by a numbered space. On the way in, the
 * transfer curve is undone per channel first and the primaries are changed by matrix afterwards;
 * on the way out the matrix comes first and the curve last, because the matrices only hold for
 * linear light. The two ARRI inputs take two matrices, through AP0. Nothing is stored between
 * calls.
 */
#include "colour/display_conversions_cpu.h"

#include <algorithm>
#include <cmath>

namespace {

using Matrix = std::array<std::array<float, 3>, 3>;  // rows; output = M x input

// The viewer program's matrices (viewer_program_template.cpp), row for row.
constexpr Matrix kAp0ToAp1 = {{{1.451439f, -0.236510f, -0.214928f},
                               {-0.076553f, 1.176229f, -0.099676f},
                               {0.008316f, -0.006032f, 0.997715f}}};
// Each row sums to about 1, here 0.613097 + 0.339523 + 0.047379 = 0.999999, so a grey stays grey
// through the matrix.
constexpr Matrix kSrgbToAp1 = {{{0.613097f, 0.339523f, 0.047379f},
                                {0.070193f, 0.916353f, 0.013454f},
                                {0.020615f, 0.109592f, 0.869792f}}};
constexpr Matrix kAp1ToSrgb = {{{1.705079f, -0.621869f, -0.083210f},
                                {-0.130255f, 1.140802f, -0.010546f},
                                {-0.024007f, -0.128967f, 1.152975f}}};
constexpr Matrix kAp1ToRec2020 = {{{0.678768f, 0.158306f, 0.162925f},
                                   {0.068997f, 0.840614f, 0.090389f},
                                   {0.0f, 0.005479f, 0.994521f}}};
constexpr Matrix kAp1ToDciP3 = {{{1.127103f, -0.102602f, -0.024501f},
                                 {-0.080536f, 1.056073f, 0.024463f},
                                 {-0.005115f, -0.011603f, 1.016719f}}};
constexpr Matrix kProPhotoToAp1 = {{{0.702206f, 0.297793f, 0.0f}, {0.014565f, 0.985434f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
constexpr Matrix kAdobeRgbToAp1 = {{{0.857328274255f, 0.093258322368f, 0.049413403377f},
                                    {0.098155795005f, 0.887814308652f, 0.014029896343f},
                                    {0.028827932722f, 0.064017169979f, 0.907154897299f}}};
// Leads to AP0 and not to AP1, so its result must still pass through kAp0ToAp1.
constexpr Matrix kAwg3ToAp0 = {{{0.680205505103f, 0.236136601606f, 0.083657893291f},
                                {0.085415129562f, 1.017471074045f, -0.102886203607f},
                                {0.002057009909f, -0.062563452118f, 1.060506442209f}}};
constexpr Matrix kAwg4ToAp0 = {{{0.750957362824734f, 0.144422786709757f, 0.104619850465509f},
                                {0.000821837079380f, 1.007397584885003f, -0.008219421964384f},
                                {-0.000499952143533f, -0.000854177231437f, 1.001354129374970f}}};

RgbF Apply(const Matrix& m, const RgbF& c) {
    RgbF out{};
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * c[0] + m[i][1] * c[1] + m[i][2] * c[2];
    return out;
}

template <typename F>
RgbF EachChannel(RgbF c, F f) {
    for (float& v : c) v = f(v);
    return c;
}

float SrgbDecode(float c) { return c <= 0.04045f ? c / 12.92f : std::pow(std::max((c + 0.055f) / 1.055f, 0.0f), 2.4f); }
// Negative values stay on the straight part and remain negative, while anything above 1 is held at
// 1.055 - 0.055 = 1.
float SrgbEncode(float c) {
    return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(std::clamp(c, 0.0f, 1.0f), 1.0f / 2.4f) - 0.055f;
}
// The clamp comes first because a negative base with a fractional exponent gives NaN.
float Clamp01Pow(float c, float exponent) { return std::pow(std::clamp(c, 0.0f, 1.0f), exponent); }

// An input of 1 gives 2.54 / 3.16, about 0.80. For large inputs the ratio tends to 2.51 / 2.43,
// just over 1, which is why the clamp is needed.
RgbF AcesFilm(const RgbF& c) {
    return EachChannel(c, [](float x) {
        return std::clamp(x * (2.51f * x + 0.03f) / (x * (2.43f * x + 0.59f) + 0.14f), 0.0f, 1.0f);
    });
}

// Scales the colour by one factor taken from its luminance, then blends it towards the grey m as
// it brightens. A grey of 0.85 gives m = 0.5 and s = 0.588, so it comes out as 0.5 whatever k is.
RgbF Aces2LinearToneMap(const RgbF& x) {
    const float luminance = 0.2126f * x[0] + 0.7152f * x[1] + 0.0722f * x[2];
    const float lp = std::pow(std::max(luminance, 0.0f), 1.15f);
    const float m = lp / (lp + std::pow(0.85f, 1.15f));
    // The floor keeps black from dividing zero by zero.
    const float s = m / std::max(luminance, 1e-5f);
    const float k = std::clamp((m - 0.1f) / (1.2f - 0.1f), 0.0f, 1.0f) * 0.4f;
    return EachChannel(x, [&](float c) { return c * s * (1.0f - k) + k * m; });
}

}  // namespace

float LogC3ToLinearCpu(float x) {
    constexpr float cut = 0.010591f, a = 5.555556f, b = 0.052272f, c = 0.247190f, d = 0.385537f, e = 5.367655f,
                    f = 0.092809f;
    // The two pieces join at e * cut + f, about 0.1497. A code of 0.391 takes the power branch and
    // gives about 0.18.
    return x >= e * cut + f ? (std::pow(10.0f, (x - d) / c) - b) / a : (x - f) / e;
}

float LogC4ToLinearCpu(float x) {
    constexpr float a = 2231.8263090676883f, b = 0.9071358748778103f, c = 0.09286412512218964f;
    constexpr float s = 0.1135972086105891f, t = -0.01805699611991131f;
    // Both branches give about -0.01806 at 0, so the curve has no jump there; a code of 1 gives
    // (2^20 - 64) / a, about 469.8.
    return x <= 0.0f ? x * s + t : (std::exp2(14.0f * (x - c) / b + 6.0f) - 64.0f) / a;
}

RgbF ToLinearAcescgCpu(const RgbF& rgb, int32_t input_space) {
    switch (input_space) {
        case 1: return Apply(kSrgbToAp1, EachChannel(rgb, SrgbDecode));
        case 2: return Apply(kAp0ToAp1, rgb);
        case 3: return Apply(kAdobeRgbToAp1, EachChannel(rgb, [](float c) { return c > 0.0f ? std::pow(c, 2.19921875f) : c; }));
        case 4:
            return Apply(kProPhotoToAp1,
                         EachChannel(rgb, [](float c) { return c <= 0.031248f ? c / 16.0f : std::pow(std::max(c, 0.0f), 1.8f); }));
        case 5: return Apply(kSrgbToAp1, rgb);
        case 6: return Apply(kAp0ToAp1, Apply(kAwg3ToAp0, EachChannel(rgb, LogC3ToLinearCpu)));
        case 7: return Apply(kAp0ToAp1, Apply(kAwg4ToAp0, EachChannel(rgb, LogC4ToLinearCpu)));
        default: return rgb;
    }
}

RgbF FromLinearAcescgCpu(const RgbF& rgb, int32_t display_space) {
    switch (display_space) {
        case 1: return EachChannel(Apply(kAp1ToSrgb, rgb), SrgbEncode);
        case 2: return EachChannel(Apply(kAp1ToSrgb, rgb), [](float c) { return Clamp01Pow(c, 1.0f / 2.4f); });
        case 3: return EachChannel(Apply(kAp1ToDciP3, rgb), [](float c) { return Clamp01Pow(c, 1.0f / 2.6f); });
        case 4:
            return EachChannel(Apply(kAp1ToRec2020, rgb), [](float c) {
                return c <= 0.0181f ? 4.5f * c : 1.099f * std::pow(std::clamp(c, 0.0f, 1.0f), 0.45f) - 0.099f;
            });
        case 5: return EachChannel(Apply(kAp1ToDciP3, rgb), SrgbEncode);
        // No encoding follows the film curve, while space 7 tone maps first and then encodes as
        // sRGB.
        case 6: return AcesFilm(Apply(kAp1ToSrgb, rgb));
        case 7: return EachChannel(Aces2LinearToneMap(Apply(kAp1ToSrgb, rgb)), SrgbEncode);
        default: return rgb;
    }
}
