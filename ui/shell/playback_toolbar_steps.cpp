/*
 * Turns a frame number into a segment index by scanning in order, and a volume into a clamped
 * whole percentage.
 */
#include "ui/shell/playback_toolbar_steps.h"

#include <algorithm>
#include <cmath>

int32_t SegmentIndexOf(int32_t frame, const std::vector<ToolbarSegment>& segments) {
    if (segments.empty()) return -1;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].first <= frame && frame < segments[i].end) return static_cast<int32_t>(i);
    }
    // A frame before the first segment or in a gap gets the last index too.
    return static_cast<int32_t>(segments.size()) - 1;
}

int32_t VolumePercent(float volume) {
    // NaN counts as silence rather than an undefined conversion.
    const float clamped = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    return static_cast<int32_t>(std::lround(clamped * 100.0f));
}
