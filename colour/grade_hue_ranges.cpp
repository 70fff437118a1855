/*
 * Changes a colour by the hue range it falls in, then by a global lightness, and turns the same
 * settings into JSON and short text. ApplyHueRanges returns early when all is neutral; otherwise
 * ApplyRanges finds the two range centres around the hue, blends their settings, turns and scales
 * the colour around the grey axis, and shifts its lightness. The global lightness comes last and
 * acts on greys as well.
 */
#include "colour/grade_hue_ranges.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace gc = grade_constants;

namespace {

// In the order of HueRanges::ranges: one index picks the values, the name and the label, and the
// names also serve as JSON keys.
constexpr std::array<const char*, HueRanges::kRangeCount> kRangeNames{"reds",  "yellows", "greens",
                                                                      "cyans", "blues",   "magentas"};
constexpr std::array<const char*, HueRanges::kRangeCount> kRangeLabels{"Reds",  "Yellows", "Greens",
                                                                       "Cyans", "Blues",   "Magentas"};

constexpr float kInvSqrt6 = 0.408248290463863f;
constexpr float kInvSqrt2 = 0.707106781186548f;
constexpr float kSqrtTwoThirds = 0.816496580927726f;

bool IsNeutral(const HueRange& range) {
    return range.hue == 0.0f && range.saturation == 1.0f && range.lightness == 0.0f;
}

// The sector that x (a hue in degrees at or above the reds centre) lies in.
int SectorOf(float x) {
    int k = 0;
    while (k < HueRanges::kRangeCount - 1 && x >= gc::kHueRangeCentres[static_cast<size_t>(k) + 1]) ++k;
    return k;
}

// Range lightness is scaled by how saturated the incoming value is, so greys stay.
float SaturationOf(const GradeRgb& c0) {
    const float mx = std::max({c0[0], c0[1], c0[2]});
    const float mn = std::min({c0[0], c0[1], c0[2]});
    // Greys leave here, which also keeps the division below from 0 / 0. For (0.8, 0.4, 0.4) the
    // result is 0.5.
    if (!(mx > mn)) return 0.0f;
    return std::min(1.0f, (mx - mn) / std::max(std::fabs(mx), std::fabs(mn)));
}

GradeRgb ApplyRanges(const GradeRgb& c0, const HueRanges& p) {
    GradeRgb c = c0;
    const float a = ((c0[0] - c0[1]) + (c0[0] - c0[2])) * kInvSqrt6;
    const float b = (c0[1] - c0[2]) * kInvSqrt2;
    const float chroma2 = a * a + b * b;
    // A grey has no hue to turn; NaN and values too large to square fail the same test and pass
    // unchanged.
    if (!(chroma2 > 0.0f && chroma2 < 3e38f)) return c;
    float h = std::atan2(b, a) * 57.2957795130823f;
    if (h < 0.0f) h += 360.0f;
    if (!std::isfinite(h) || h < 0.0f) return c;
    // A hue below the first centre lies between the last range and the first, so a full turn is
    // added and SectorOf finds the last sector.
    const float x = h < gc::kHueRangeCentres[0] ? h + 360.0f : h;
    const int k = SectorOf(x);
    const int k1 = k == HueRanges::kRangeCount - 1 ? 0 : k + 1;
    const float t = std::min(
        1.0f, (x - gc::kHueRangeCentres[static_cast<size_t>(k)]) * gc::kHueRangeSpanInverse[static_cast<size_t>(k)]);
    // Eases between the two centres: t = 0.25 gives s = 0.15625, leaving 0.84375 for range k.
    const float s = t * t * (3.0f - 2.0f * t);
    const float w0 = 1.0f - s;
    const HueRange& rk = p.ranges[static_cast<size_t>(k)];
    const HueRange& rk1 = p.ranges[static_cast<size_t>(k1)];
    const float dh = w0 * rk.hue + s * rk1.hue;
    // Blended as the distance from 1, so two neutral ranges give exactly 0 and the block below can
    // be skipped.
    const float ds = w0 * (rk.saturation - 1.0f) + s * (rk1.saturation - 1.0f);
    const float dl = w0 * rk.lightness + s * rk1.lightness;
    if (dh != 0.0f || ds != 0.0f) {
        const float angle = dh * 0.0174532925199433f;
        const float cs = std::cos(angle);
        const float sn = std::sin(angle);
        const float scale = 1.0f + ds;
        const float da = (a * cs - b * sn) * scale - a;
        const float db = (a * sn + b * cs) * scale - b;
        // The three shares of da and db add up to zero, so the sum of the channels stays the same,
        // rounding aside.
        c[0] += da * kSqrtTwoThirds;
        c[1] += db * kInvSqrt2 - da * kInvSqrt6;
        c[2] += -db * kInvSqrt2 - da * kInvSqrt6;
    }
    if (dl != 0.0f) c = HueRangeLightness(c, dl * SaturationOf(c0));
    return c;
}

}  // namespace

bool HueRangesAreNeutral(const HueRanges& ranges) {
    return std::all_of(ranges.ranges.begin(), ranges.ranges.end(), IsNeutral) && ranges.lightness == 0.0f;
}

GradeRgb HueRangeLightness(const GradeRgb& c, float l) {
    if (l < 0.0f) return {c[0] * (1.0f + l), c[1] * (1.0f + l), c[2] * (1.0f + l)};
    if (l > 0.0f) {
        // The target is 1 or the brightest channel if that is higher, so values above 1 are not
        // pulled down: (2, 1, 0) with l = 0.5 becomes (2, 1.5, 1).
        const float w = std::max({1.0f, c[0], c[1], c[2]});
        return {c[0] + l * (w - c[0]), c[1] + l * (w - c[1]), c[2] + l * (w - c[2])};
    }
    return c;
}

GradeRgb ApplyHueRanges(const GradeRgb& rgb, const HueRanges& ranges) {
    if (HueRangesAreNeutral(ranges)) return rgb;
    return HueRangeLightness(ApplyRanges(rgb, ranges), ranges.lightness);
}

std::string HueRangeLabel(int index) {
    return index >= 0 && index < HueRanges::kRangeCount ? kRangeLabels[static_cast<size_t>(index)] : "";
}

std::string HueRangeName(int index) {
    if (index == -1) return "global";
    if (index == -2) return "all";
    if (index < 0 || index >= HueRanges::kRangeCount) return {};
    return kRangeNames[static_cast<size_t>(index)];
}

// Writes every range, neutral ones included, unlike WriteHueRangesJson.
nlohmann::json HueRangesToStateJson(const HueRanges& ranges) {
    nlohmann::json out = nlohmann::json::object();
    for (int k = 0; k < HueRanges::kRangeCount; ++k) {
        const HueRange& range = ranges.ranges[static_cast<size_t>(k)];
        out[kRangeNames[static_cast<size_t>(k)]] = {
            {"hue", range.hue}, {"saturation", range.saturation}, {"lightness", range.lightness}};
    }
    out["lightness"] = ranges.lightness;
    return out;
}

std::string HueRangesSummary(const HueRanges& ranges) {
    std::string summary;
    for (int k = 0; k < HueRanges::kRangeCount; ++k) {
        if (IsNeutral(ranges.ranges[static_cast<size_t>(k)])) continue;
        if (!summary.empty()) summary += ", ";
        summary += kRangeLabels[static_cast<size_t>(k)];
    }
    if (ranges.lightness != 0.0f) {
        char text[32];
        std::snprintf(text, sizeof text, "L %+.2f", static_cast<double>(ranges.lightness));
        if (!summary.empty()) summary += " \xC2\xB7 ";
        summary += text;
    }
    return summary;
}
