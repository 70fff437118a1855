/*
 * Grades one pixel at a time on the processor. ApplyColorGradingToPixel runs stages 0 to 9 in
 * fixed order, each only if it lies between first and last and its bit in stages_off is clear.
 * Stage 0 brings the colour into linear ACEScg, stage 9 takes it to the display space, and an
 * optional CDL sits just before stage 9. The only state kept between calls is a curve table per
 * thread and the shared log and power tables of the fast CDL.
 */
#include "colour/grade_cpu.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "colour/grade_hue_ranges.h"
#include "foundation/pixel_helpers.h"

namespace gc = grade_constants;

namespace {

bool HasBadValue(const GradeRgb& v) { return !std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2]); }

// The last curves this thread graded with and their table.
struct ThreadCurveCache {
    GradeCurves curves{};
    // Built from default curves like the member above, so the two match before the first lookup.
    CurveLut lut = BuildCurveLut(GradeCurves{}, 1024);
};

// The reference holds the right table only until this thread asks for other curves. Alternating
// between two grades rebuilds the table on each change; passing a ready table to the grade avoids
// that.
const CurveLut& ThreadCurveLut(const GradeCurves& curves) {
    thread_local ThreadCurveCache cache;
    if (!(cache.curves == curves)) {
        cache.curves = curves;
        cache.lut = BuildCurveLut(curves, 1024);
    }
    return cache.lut;
}

GradeRgb ApplyLevels(GradeRgb v, const GradingParams& g) {
    // The floor prevents a division by zero or a flipped range when white is at or below black.
    // Nothing is clamped, so values outside the input range stay outside the output range.
    const float d = std::max(g.in_white - g.in_black, 0.0001f);
    const float inverse_gamma = 1.0f / StageGamma(g.in_gamma);
    for (float& c : v) {
        c = SignedPow((c - g.in_black) / d, inverse_gamma);
        c = c * (g.out_white - g.out_black) + g.out_black;
    }
    return v;
}

GradeRgb ApplyHueSaturation(GradeRgb v, const GradingParams& g) {
    // With neutral settings the HSV round trip is skipped, which leaves the colour free of its
    // rounding.
    if (g.hue != 0.0f || g.saturation != 1.0f) {
        GradeRgb hsv = rgb2hsv(v);
        hsv[0] = hsv[0] + g.hue / 360.0f;
        // Wraps the hue into one turn: 0.9 moved by 90 degrees is 1.15 and becomes 0.15.
        hsv[0] -= std::floor(hsv[0]);
        hsv[1] *= g.saturation;
        v = HsvToRgb(hsv);
    }
    return ApplyHueRanges(v, g.ranges);
}

GradeRgb ApplyCurveStage(GradeRgb v, const GradingParams& g, const CurveLut* given) {
    // Tested on the grade's own curves, so identity curves ignore a given table. For others that
    // table must have been built from the same curves, as it is used without a comparison.
    if (CurvesAreIdentity(g.curves)) return v;
    const CurveLut& lut = given != nullptr ? *given : ThreadCurveLut(g.curves);
    if (lut.identity || lut.channel_mask == 0) return v;
    for (int c = 0; c < 3; ++c) v[c] = lut.Apply(c, v[c]);
    return v;
}

// Bit n switches stage n off, so a mask of 8 stops stage 3, the exposure.
bool StageRuns(const GradingParams& g, int stage, int first, int last) {
    return stage >= first && stage <= last && (g.stages_off & (1 << stage)) == 0;
}

// log2(1 + i/256) and 2^(i/256), i = 0..257, for the fast CDL.
struct Log2Exp2Tables {
    std::array<float, 258> log2{};
    std::array<float, 258> exp2{};
};

const Log2Exp2Tables& Tables() {
    static const Log2Exp2Tables tables = [] {
        Log2Exp2Tables t;
        for (int i = 0; i < 258; ++i) {
            t.log2[static_cast<size_t>(i)] = static_cast<float>(std::log2(1.0 + i / 256.0));
            t.exp2[static_cast<size_t>(i)] = static_cast<float>(std::exp2(i / 256.0));
        }
        return t;
    }();
    return tables;
}

// Splits the float into exponent and mantissa and interpolates the logarithm of the mantissa. 6 is
// 1.5 x 2^2, so entry 128 adds 0.585 to 2. Zero, subnormals, negatives, infinities and NaN go to
// the library call.
float FastLog2(float x) {
    if (!std::isnormal(x) || x < 0.0f) return std::log2(x);
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const int exponent = static_cast<int>((bits >> 23) & 0xFF);
    const uint32_t i = (bits >> 15) & 0xFF;
    const float f = static_cast<float>(bits & 0x7FFF) / 32768.0f;
    const auto& t = Tables().log2;
    return static_cast<float>(exponent - 127) + t[i] + (t[i + 1] - t[i]) * f;
}

float FastExp2(float y) {
    if (!(y > -126.0f && y < 127.0f)) return std::exp2(y);
    const float n = std::floor(y);
    const float r = (y - n) * 256.0f;
    // For a tiny negative y such as -1e-10, y - n rounds to 1 and i becomes 256. The read of i + 1
    // then needs entry 257, which is why the tables hold 258.
    const int i = static_cast<int>(r);
    const auto& t = Tables().exp2;
    const float m = t[static_cast<size_t>(i)] + (t[static_cast<size_t>(i) + 1] - t[static_cast<size_t>(i)]) * (r - i);
    return std::ldexp(m, static_cast<int>(n));
}

// The ACEScct code value from which the way back to linear light leaves
// float range. A channel the correction carries past it saturates (1, as an
// infinity becomes everywhere else) instead of overflowing: an overflow must
// not turn into black, nor spoil the other channels through the saturation's
// luma.
constexpr float kCdlOverflowCode = (128.0f + 9.72f) / 17.52f;

// The NaN test has to come first, as a NaN would fail the comparison after it. An infinity on the
// negative side ends as 0.
float CdlChannelBack(float code, float linear) {
    if (std::isnan(code)) return 0.0f;
    if (code >= kCdlOverflowCode) return 1.0f;
    return std::isfinite(linear) ? linear : 0.0f;
}

template <typename Log2, typename Exp2>
GradeRgb CdlWith(const GradeRgb& v, const CdlValues& cdl, bool skip_unit_steps, Log2 log2, Exp2 exp2) {
    GradeRgb c{};
    for (int k = 0; k < 3; ++k) {
        const float x = v[k];
        c[k] = x <= gc::kCctLinearBreak ? gc::kCctSlope * x + gc::kCctIntercept : (log2(x) + 9.72f) / 17.52f;
        c[k] = static_cast<float>(cdl.slope[k]) * c[k] + static_cast<float>(cdl.offset[k]);
        const float power = static_cast<float>(cdl.power[k]);
        // Codes at or below 0 skip the power, which could make them NaN.
        if (c[k] > 0.0f && !(skip_unit_steps && cdl.power[k] == 1.0)) c[k] = std::pow(c[k], power);
        // The cap must precede the saturation: an infinite channel would make the luma infinite
        // and the differences NaN. A NaN passes through here and becomes 0 in CdlChannelBack.
        c[k] = std::min(c[k], kCdlOverflowCode);
    }
    const float saturation = static_cast<float>(cdl.saturation);
    if (!(skip_unit_steps && cdl.saturation == 1.0)) {
        // Taken from ACEScct codes, not from linear light, so saturation 0 gives a grey of the
        // mean code.
        const float luma = gc::kLumaWeights[0] * c[0] + gc::kLumaWeights[1] * c[1] + gc::kLumaWeights[2] * c[2];
        for (float& x : c) x = luma + (x - luma) * saturation;
    }
    for (float& x : c) {
        const float linear =
            x <= gc::kCctCodeBreak ? (x - gc::kCctIntercept) / gc::kCctSlope : exp2(x * 17.52f - 9.72f);
        x = CdlChannelBack(x, linear);  // the viewer's shader does the same
    }
    return c;
}

}  // namespace

float StageGamma(float gamma) { return std::isfinite(gamma) && gamma > 0.0f ? gamma : 1.0f; }

float StageExposure(float exposure) {
    // clamp would hand a NaN through, so it is caught first.
    if (std::isnan(exposure)) return 0.0f;
    return std::clamp(exposure, -gc::kExposureStopLimit, gc::kExposureStopLimit);
}

float StageExposureFactor(float exposure) { return std::exp2(StageExposure(exposure)); }

// Only a negative exposure raises the hold: at -2 stops it is four times kLargestHalf, which the
// exposure stage brings back to kLargestHalf. With that stage off, exposure counts as 0.
float StageSampleHold(const GradingParams& grade) {
    const float exposure = (grade.stages_off & kStageExposure) == 0 ? StageExposure(grade.exposure) : 0.0f;
    // Far down the hold passes the float range: it stays the largest float,
    // so the viewer's uniform is finite.
    const double hold = double{kLargestHalf} * std::exp2(std::max(-double{exposure}, 0.0));
    return static_cast<float>(std::min(hold, double{std::numeric_limits<float>::max()}));
}

GradeRgb ApplyColorGradingToPixel(const GradeRgb& rgb, const GradingParams& g, int first, int last,
                                  const CurveLut* curves, const CdlValues* cdl, bool fast_cdl) {
    // One bad channel blacks out the whole pixel, so it cannot spread through the matrices.
    GradeRgb v = HasBadValue(rgb) ? GradeRgb{0.0f, 0.0f, 0.0f} : rgb;
    if (StageRuns(g, 0, first, last)) v = ToLinearAcescgCpu(v, g.input_space);
    if (StageRuns(g, 1, first, last)) {
        v[0] += g.white_balance_temp * 0.15f + g.offset[0];
        v[1] += -g.white_balance_tint * 0.15f + g.offset[1];
        v[2] += -g.white_balance_temp * 0.15f + g.offset[2];
    }
    if (StageRuns(g, 2, first, last)) {
        for (int c = 0; c < 3; ++c) v[c] *= g.rgb[c];
    }
    if (StageRuns(g, 3, first, last)) {
        const float factor = StageExposureFactor(g.exposure);
        for (float& c : v) c *= factor;
    }
    if (StageRuns(g, 4, first, last)) v = ApplyLevels(v, g);
    if (StageRuns(g, 5, first, last)) {
        // Contrast turns about 0.5: at contrast 2 and brightness 0, 0.7 becomes 0.9 and 0.5 stays.
        for (float& c : v) c = (c - 0.5f) * g.contrast + 0.5f + g.brightness;
    }
    if (StageRuns(g, 6, first, last)) v = ApplyHueSaturation(v, g);
    if (StageRuns(g, 7, first, last)) v = ApplyCurveStage(v, g, curves);
    if (StageRuns(g, 8, first, last)) {
        const float inverse_gamma = 1.0f / StageGamma(g.gamma);
        for (float& c : v) c = SignedPow(c, inverse_gamma);
    }
    // Depends on last alone; neither first nor stages_off holds the CDL back.
    if (cdl != nullptr && last >= kLastGradeStage)
        v = fast_cdl ? ApplyCdlInAcesCctFast(v, *cdl) : ApplyCdlInAcesCct(v, *cdl);
    if (StageRuns(g, 9, first, last)) v = FromLinearAcescgCpu(v, g.display_space);
    return v;
}

GradeRgb ApplyCdlInAcesCct(const GradeRgb& rgb, const CdlValues& cdl) {
    return CdlWith(
        rgb, cdl, false, [](float x) { return std::log2(x); }, [](float y) { return std::exp2(y); });
}

// Trades exactness for speed: interpolated tables replace the library logarithm and power of two,
// and a power or saturation of exactly 1 is left out.
GradeRgb ApplyCdlInAcesCctFast(const GradeRgb& rgb, const CdlValues& cdl) {
    return CdlWith(rgb, cdl, true, FastLog2, FastExp2);
}

// Alpha comes out as 1 in each case, so the result is opaque; channel 4 shows the alpha itself as
// grey.
std::array<float, 4> ApplyChannelView(const std::array<float, 4>& rgba, int channel) {
    switch (channel) {
        case 1: return {rgba[0], rgba[0], rgba[0], 1.0f};
        case 2: return {rgba[1], rgba[1], rgba[1], 1.0f};
        case 3: return {rgba[2], rgba[2], rgba[2], 1.0f};
        case 4: return {rgba[3], rgba[3], rgba[3], 1.0f};
        case 5: {
            const float l =
                gc::kLumaWeights[0] * rgba[0] + gc::kLumaWeights[1] * rgba[1] + gc::kLumaWeights[2] * rgba[2];
            return {l, l, l, 1.0f};
        }
        default: return {rgba[0], rgba[1], rgba[2], 1.0f};
    }
}
