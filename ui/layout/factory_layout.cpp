/*
 * Computes panel sizes from the window size and scale; a scale that is not positive counts as 1.
 */
#include "ui/layout/factory_layout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTimelineShare = 0.26f;

float Scale(float scale) { return scale > 0.0f ? scale : 1.0f; }

}  // namespace

float TimelineFraction(float height, float frame_height, float padding_y, float scale) {
    if (height <= 0.0f) return kTimelineShare;
    const float s = Scale(scale);
    const float most = kTimelineShare * height;
    const float trimmed = most - (std::max(frame_height, 0.0f) + std::max(padding_y - std::round(6.0f * s), 0.0f));
    // For 1000 px, scale 1, frame 20 and padding 8: max(min(200, 260), 260 - 22) / 1000 = 0.238.
    return std::max(std::min(std::round(200.0f * s), most), trimmed) / height;
}

float SidePanelWidth(float width, float scale) {
    if (width <= 0.0f) return 0.0f;
    const float s = Scale(scale);
    // At scale 1, 1920 px gives 352; at 1000 px the 300 minimum yields to the 0.2 cap, giving 200.
    return std::round(std::min(0.2f * width, std::clamp(0.1834f * width, 300.0f * s, 360.0f * s)));
}

float TopBarHeight(float scale, float window_border_size) {
    return std::ceil(std::round(42.0f * Scale(scale)) + std::max(window_border_size, 0.0f));
}
