/*
 * Maps picture sizes and scales onto the four proxy tiers, and holds the playback scale and
 * default tier as process-wide atomics.
 */
#include "media/cache/proxy_fit.h"

#include <algorithm>
#include <array>
#include <cmath>

float ProxyScaleForFit(int32_t width, int32_t height, int32_t box_width, int32_t box_height) {
    if (width <= 0 || height <= 0 || box_width <= 0 || box_height <= 0) return 1.0f;
    // The tighter side decides. A ratio between tiers takes the larger one: 3840 x 2160 in 2560 x
    // 1440 gives 0.67 and stays full size, while exactly 0.5 gives 1/2.
    const double ratio = std::min(static_cast<double>(box_height) / height, static_cast<double>(box_width) / width);
    if (ratio > 0.5) return 1.0f;
    if (ratio > 0.25) return 0.5f;
    if (ratio > 0.125) return 0.25f;
    return 0.125f;
}

int32_t NearestProxyTier(float scale) {
    static constexpr std::array<float, 4> kTierScales = {1.0f, 0.5f, 0.25f, 0.125f};
    int32_t nearest = 0;
    for (int32_t tier = 1; tier < static_cast<int32_t>(kTierScales.size()); ++tier) {
        // Strictly nearer only: on a tie the earlier, larger scale stays.
        if (std::fabs(scale - kTierScales[tier]) < std::fabs(scale - kTierScales[nearest])) nearest = tier;
    }
    return nearest;
}

std::atomic<float>& PlaybackProxyScale() {
    // Allocated once and never deleted, so threads still running during exit can read it.
    static auto* const scale = new std::atomic<float>(1.0f);
    return *scale;
}

std::atomic<int32_t>& DefaultProxyTier() {
    static auto* const tier = new std::atomic<int32_t>(4);
    return *tier;
}

float ProxyTierUnderCeiling(int32_t width, int32_t height, float scale, int32_t ceiling) {
    if (ceiling <= 0 || width <= 0 || height <= 0) return scale;
    for (const float tier : {1.0f, 0.5f, 0.25f, 0.125f}) {
        // The small tolerance keeps a tier equal to `scale` from being skipped over float
        // rounding.
        if (tier > scale + 0.000001f) continue;
        const int32_t w = std::max(1, static_cast<int32_t>(width * tier));
        const int32_t h = std::max(1, static_cast<int32_t>(height * tier));
        // For 3840 x 2160 at scale 1 and a ceiling of 1000, the long side goes 3840, 1920, 960, so
        // 1/4 is returned.
        if (std::max(w, h) <= ceiling) return tier;
    }
    // Reached when even 1/8 is over the ceiling or `scale` is already below 1/8; the result never
    // exceeds `scale`.
    return std::min(scale, 0.125f);
}
