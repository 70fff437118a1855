#include "ui/overlay_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

bool Overlaps(float x0, float x1, float y0, float y1, const ScreenRect& rect) {
    return x0 < rect.x1 && rect.x0 < x1 && y0 < rect.y1 && rect.y0 < y1;
}

}  // namespace

float StackBelowOverlaps(float x0, float x1, float top, float height, const std::vector<ScreenRect>& obstacles,
                         float gap) {
    const float step_gap = std::max(gap, 0.0f);
    float y = top;
    // Each rectangle can push the span down at most once, as y only grows.
    for (size_t pass = 0; pass <= obstacles.size(); ++pass) {
        bool moved = false;
        for (const ScreenRect& rect : obstacles) {
            if (rect.IsEmpty() || !Overlaps(x0, x1, y, y + height, rect)) continue;
            y = rect.y1 + step_gap;
            moved = true;
        }
        if (!moved) break;
    }
    return y;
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
