#pragma once
// The proxy scale that fits a clip on the display, and the two playback
// figures the proxy tiers start from: the scale of the clip being played and
// the default tier for clips without a tier of their own.
#include <atomic>
#include <cstdint>

// 1 when any value is <= 0. Otherwise, with r the smaller of box height over
// height and box width over width: 1 when r > 0.5, 0.5 when r > 0.25, 0.25
// when r > 0.125, else 0.125. A picture is reduced only once it is at least
// twice the box, so it never shows below the display's own resolution.
float ProxyScaleForFit(int32_t width, int32_t height, int32_t box_width, int32_t box_height);

// The largest tier scale, not above `scale`, at which neither side of the
// picture passes `ceiling` pixels; `scale` itself without a ceiling (0).
float ProxyTierUnderCeiling(int32_t width, int32_t height, float scale, int32_t ceiling);

// The proxy tier nearest to a scale: 0 = 1, 1 = 0.5, 2 = 0.25, 3 = 0.125;
// on an exact tie the larger scale wins.
int32_t NearestProxyTier(float scale);

// The decode scale of the clip being played (1.0 at start); the stand-by
// answer while a clip is being measured.
std::atomic<float>& PlaybackProxyScale();

// The playback proxy tier setting (4, auto, at start), used for clips without
// a tier of their own.
std::atomic<int32_t>& DefaultProxyTier();
