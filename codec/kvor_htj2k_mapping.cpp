/*
 * Turns float samples into integer planes and back, with one tone curve and one set of steps
 * governing both directions. MapSamplesToPlanes applies the colour transform, the curve and the
 * rounding; ReconstructFromPlanes undoes them in reverse. BuildToneCurve precomputes the constants
 * that ToneForward, ToneInverse and LocalScale share, so those must change together or the round
 * trip breaks. Both directions need the same curve, base step and shape, and at most 4 channels,
 * the size of their local arrays.
 */
#include "codec/kvor_htj2k_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "codec/kvor_half.h"
#include "codec/kvor_samples.h"
#include "codec/kvor_simd.h"

namespace kvor {

namespace {

// The knee a fade reaches near black: the same for every picture.
constexpr double kFadeFloorKnee = static_cast<double>(0.002f);

}  // namespace

// Codes place lo and hi in 256ths of the knee: knee 0.02 with codes 64 and 128 gives lo 0.005 and
// hi 0.01. Refusing low_code >= high_code also keeps hi - lo, the divisor of the slope, above 0.
KvorToneCurve BuildToneCurve(float knee, uint8_t low_code, uint8_t high_code) {
    KvorToneCurve curve;
    curve.knee = knee;
    if (!(knee > 0.002f) || low_code >= 128 || low_code >= high_code) return curve;
    curve.fade_on = 1;
    curve.low_code = low_code;
    curve.high_code = high_code;
    const double k = knee;
    curve.lo = low_code * k / 256.0;
    curve.hi = high_code * k / 256.0;
    // Between lo and hi the knee rises linearly from 0.002 to its full value, so the local scale
    // there is s1 * x + b: lo + 0.002 at lo, hi + knee at hi.
    curve.slope = (k - kFadeFloorKnee) / (curve.hi - curve.lo);
    curve.s1 = curve.slope + 1.0;
    curve.b = kFadeFloorKnee - curve.slope * curve.lo;
    // The curve's values at lo and hi: they make the three pieces meet and tell ToneInverse which
    // piece a value came from.
    curve.ylo = std::log2(curve.lo / kFadeFloorKnee + 1.0);
    curve.yhi = std::log2((curve.hi + k) / (curve.lo + kFadeFloorKnee)) / curve.s1 + curve.ylo;
    return curve;
}

float ToneForward(const KvorToneCurve& c, float v) {
    const float x = std::fabs(v);
    float y;
    if (!c.fade_on) {
        // Nearly linear below the knee and logarithmic above: x = knee gives 1, x = 3 * knee gives
        // 2.
        y = std::log2(x / c.knee + 1.0f);
    } else {
        const double xd = x;
        double yd;
        if (xd <= c.lo) {
            yd = std::log2(xd / kFadeFloorKnee + 1.0);
        } else if (xd <= c.hi) {
            yd = std::log2((c.s1 * xd + c.b) / (c.lo + kFadeFloorKnee)) / c.s1 + c.ylo;
        } else {
            yd = std::log2((c.knee + xd) / (c.knee + c.hi)) + c.yhi;
        }
        y = static_cast<float>(yd);
    }
    return v < 0.0f ? -y : y;
}

float ToneInverse(const KvorToneCurve& c, float y) {
    const float z = std::fabs(y);
    float x;
    if (!c.fade_on) {
        x = (std::exp2(z) - 1.0f) * c.knee;
    } else {
        const double zd = z;
        double xd;
        if (zd <= c.ylo) {
            xd = (std::exp2(zd) - 1.0) * kFadeFloorKnee;
        } else if (zd <= c.yhi) {
            xd = ((c.lo + kFadeFloorKnee) * std::exp2((zd - c.ylo) * c.s1) - c.b) / c.s1;
        } else {
            xd = std::exp2(zd - c.yhi) * (c.knee + c.hi) - c.knee;
        }
        // Rounding near black can leave xd a little below 0, which would flip the sign restored
        // below.
        x = static_cast<float>(std::max(xd, 0.0));
    }
    return y < 0.0f ? -x : x;
}

// The slope of ToneForward is proportional to 1 / LocalScale, so chroma divided by this scale is
// quantised about as finely, relative to brightness, as the luma.
float LocalScale(const KvorToneCurve& c, float v) {
    const float x = std::fabs(v);
    if (!c.fade_on) return x + c.knee;
    const double xd = x;
    double s;
    if (xd <= c.lo) {
        s = xd + kFadeFloorKnee;
    } else if (xd <= c.hi) {
        s = xd + (xd - c.lo) * c.slope + kFadeFloorKnee;
    } else {
        s = xd + c.knee;
    }
    return static_cast<float>(s);
}

// Quality 92 gives 0.08 * 0.16 + 0.004 = 0.0168; quality 100 still leaves a step of 0.004.
float Htj2kBaseStep(uint8_t quality) {
    const uint8_t q = static_cast<uint8_t>(std::clamp<int>(quality, 1, 100));
    return (1.0f - static_cast<float>(q) / 100.0f) * 0.16f + 0.004f;
}

float Htj2kChannelStep(float base_step, uint16_t channel, bool colour_transform) {
    if (!colour_transform || channel == 0) return base_step;
    return channel == 3 ? base_step * 0.125f : base_step * 0.5f;
}

namespace {

int32_t Quantise(float v, float reciprocal) {
    // Clamped before rounding: a huge linear alpha would overflow the rounding.
    const float scaled = std::clamp(v * reciprocal, -32767.0f, 32767.0f);
    // With a step of 0.0168 a value of 1.0 scales to 59.52, is stored as 60 and comes back as
    // 1.008.
    return static_cast<int32_t>(std::lround(scaled));
}

// G(j x W) for j = 0 to 32767, kept per thread for the curve and step it was made for.
struct LumaTable {
    float base_step = -1.0f;
    float knee = -1.0f;
    uint8_t fade_on = 0, low_code = 0, high_code = 0;
    std::vector<float> values;
};

// Refilled only when the curve or step changes; the remaining curve fields follow from the ones
// compared. The reference is good until this thread asks for another curve or step.
const std::vector<float>& LumaValues(const KvorToneCurve& curve, float base_step) {
    thread_local LumaTable table;
    if (table.values.empty() || table.base_step != base_step || table.knee != curve.knee ||
        table.fade_on != curve.fade_on || table.low_code != curve.low_code || table.high_code != curve.high_code) {
        table.values.resize(32768);
        for (int32_t j = 0; j < 32768; ++j) {
            table.values[j] = ToneInverse(curve, static_cast<float>(j) * base_step);
        }
        table.base_step = base_step;
        table.knee = curve.knee;
        table.fade_on = curve.fade_on;
        table.low_code = curve.low_code;
        table.high_code = curve.high_code;
    }
    return table.values;
}

float LumaFromTable(const std::vector<float>& table, int32_t q) {
    // Needs q within -32767 to 32767, the indices the table has.
    const float y = table[static_cast<std::size_t>(q < 0 ? -q : q)];
    return q < 0 ? -y : y;
}

}  // namespace

void MapSamplesToPlanes(const uint8_t* samples, const Htj2kPlaneShape& shape, const KvorToneCurve& curve,
                        float base_step, int32_t* planes) {
    const std::size_t pixels = shape.pixels();
    const uint16_t channels = shape.channels;
    const bool transform = shape.colour_transform && channels >= 3;
    float reciprocal[4];
    for (uint16_t c = 0; c < channels; ++c) reciprocal[c] = 1.0f / Htj2kChannelStep(base_step, c, transform);
    for (std::size_t p = 0; p < pixels; ++p) {
        float v[4];
        for (uint16_t c = 0; c < channels; ++c) {
            const float s = KvorReadSample(samples, p * channels + c, shape.sampleType);
            v[c] = std::isfinite(s) ? s : 0.0f;
        }
        if (transform) {
            // For r, g, b = 1, 0.5, 0 this gives y 0.5, co 0.5 and cg 0; the inverse (y - cg) +
            // co, y + cg, (y - cg) - co returns 1, 0.5, 0.
            const float r = v[0], g = v[1], b = v[2];
            float y = r * 0.25f + g * 0.5f + b * 0.25f;
            float co = r * 0.5f - b * 0.5f;
            float cg = g * 0.5f - r * 0.25f - b * 0.25f;
            // Must come before y is replaced by its curve value: the scale is a function of the
            // linear luma.
            const float inverse_scale = 1.0f / LocalScale(curve, y);
            co *= inverse_scale;
            cg *= inverse_scale;
            y = ToneForward(curve, y);
            v[0] = y;
            v[1] = co;
            v[2] = cg;
        } else {
            for (uint16_t c = 0; c < channels; ++c) v[c] = ToneForward(curve, v[c]);
        }
        for (uint16_t c = 0; c < channels; ++c) planes[c * pixels + p] = Quantise(v[c], reciprocal[c]);
    }
}

void ReconstructFromPlanes(const int32_t* planes, const Htj2kPlaneShape& shape, const KvorToneCurve& curve,
                           float base_step, uint8_t* samples) {
    const std::size_t pixels = shape.pixels();
    const uint16_t channels = shape.channels;
    const bool transform = shape.colour_transform && channels >= 3;
    float step[4];
    for (uint16_t c = 0; c < channels; ++c) step[c] = Htj2kChannelStep(base_step, c, transform);
    // The table holds exactly G(j x W), so both output types may share it.
    const std::vector<float>* table = transform ? &LumaValues(curve, base_step) : nullptr;
    constexpr std::size_t kRun = 8;
    float run[kRun * 4];
    // Pixels go in runs of 8 so that halves are converted in batches; 20 pixels make runs of 8, 8
    // and 4.
    for (std::size_t first = 0; first < pixels; first += kRun) {
        const std::size_t count = std::min(kRun, pixels - first);
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t p = first + k;
            float* out = run + k * channels;
            if (transform) {
                // -32768 has no table entry, its magnitude being one past the last index, so it
                // goes through ToneInverse directly.
                const int32_t qy = planes[p];
                const float y =
                    qy == -32768 ? ToneInverse(curve, static_cast<float>(qy) * step[0]) : LumaFromTable(*table, qy);
                // The scale comes from the decoded luma, so luma has to be restored before chroma.
                const float s = LocalScale(curve, y);
                const float co = static_cast<float>(planes[pixels + p]) * step[1] * s;
                const float cg = static_cast<float>(planes[2 * pixels + p]) * step[2] * s;
                out[0] = (y - cg) + co;
                out[1] = y + cg;
                out[2] = (y - cg) - co;
                if (channels == 4) out[3] = static_cast<float>(planes[3 * pixels + p]) * step[3];
            } else {
                for (uint16_t c = 0; c < channels; ++c) {
                    out[c] = ToneInverse(curve, static_cast<float>(planes[c * pixels + p]) * step[c]);
                }
            }
        }
        const std::size_t values = count * channels;
        if (shape.sampleType == 2) {
            std::memcpy(samples + first * channels * 4, run, values * 4);
        } else {
            uint16_t halves[kRun * 4];
            kvorFloatsToHalves(run, halves, values);
            std::memcpy(samples + first * channels * 2, halves, values * 2);
        }
    }
}

}  // namespace kvor
