/*
 * Builds packed colours by treating the alpha byte, in the top 8 bits, apart from the three colour
 * bytes below it.
 */
#include "ui/theme_colour_alpha.h"

#include <algorithm>
#include <cmath>

#include "ui/theme_colour_lookup.h"

namespace {

constexpr uint32_t kAlphaShift = 24;
constexpr uint32_t kRgbMask = 0x00FFFFFFu;

}  // namespace

uint32_t ThemeColorU32WithAlpha(int index, int alpha) {
    const uint32_t byte = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
    return (ThemeColorU32(index) & kRgbMask) | (byte << kAlphaShift);
}

uint32_t ThemePackedColourScaledAlpha(int index, float factor) {
    const uint32_t colour = ThemeColorU32(index);
    // Alpha 0x21 (33) with factor 0.5 gives 16.5, which lround takes up to 17.
    const float alpha = static_cast<float>(colour >> kAlphaShift) * std::clamp(factor, 0.0f, 1.0f);
    return ThemeColorU32WithAlpha(index, static_cast<int>(std::lround(alpha)));
}

uint32_t PackRgbFloats(float c0, float c1, float c2) {
    const auto byte = [](float value) {
        // NaN becomes 0 first, since clamping does not remove it and rounding it has no specified
        // result.
        return static_cast<uint32_t>(std::lroundf(std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f) * 255.0f));
    };
    return byte(c0) | (byte(c1) << 8) | (byte(c2) << 16) | 0xFF000000u;
}
