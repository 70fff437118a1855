#include "ui/overlay_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

bool Overlaps(float x0, float x1, float y0, float y1, const ScreenRect& rect) {
    return x0 < rect.x1 && rect.x0 < x1 && y0 < rect.y1 && rect.y0 < y1;
}

// The span's top (going `down`) or bottom edge moved past each rectangle it
// overlaps, to the far side plus the gap, until it overlaps none. Each
// rectangle can move it at most once, as the edge only goes one way.
float StackPastOverlaps(float x0, float x1, float edge, float height, const std::vector<ScreenRect>& obstacles,
                        float gap, bool down) {
    const float step_gap = std::max(gap, 0.0f);
    float y = edge;
    for (size_t pass = 0; pass <= obstacles.size(); ++pass) {
        bool moved = false;
        for (const ScreenRect& rect : obstacles) {
            const float top = down ? y : y - height;
            if (rect.IsEmpty() || !Overlaps(x0, x1, top, top + height, rect)) continue;
            y = down ? rect.y1 + step_gap : rect.y0 - step_gap;
            moved = true;
        }
        if (!moved) break;
    }
    return y;
}

}  // namespace

float StackBelowOverlaps(float x0, float x1, float top, float height, const std::vector<ScreenRect>& obstacles,
                         float gap) {
    return StackPastOverlaps(x0, x1, top, height, obstacles, gap, true);
}

float StackAboveOverlaps(float x0, float x1, float bottom, float height, const std::vector<ScreenRect>& obstacles,
                         float gap) {
    return StackPastOverlaps(x0, x1, bottom, height, obstacles, gap, false);
}

float ViewSwitchWidth(float view_width, float value_width, float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    const float gap = std::round(6.0f * s);
    const float value_part = value_width > 0.0f ? gap + value_width : 0.0f;
    return std::round(2.0f * std::round(10.0f * s) + view_width + gap + value_part + std::round(9.0f * s));
}

float InfoLineLift(const ScreenRect& box, const std::vector<ScreenRect>& rectangles, float gap) {
    if (box.IsEmpty()) return 0.0f;
    return StackBelowOverlaps(box.x0, box.x1, box.y0, box.y1 - box.y0, rectangles, gap) - box.y0;
}

float KeptInSpan(float start, float size, float low, float high) { return std::max(std::min(start, high - size), low); }
