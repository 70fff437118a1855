#include "ui/overlay_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

bool Overlaps(float x0, float x1, float y0, float y1, const ScreenRect& rect) {
    return x0 < rect.x1 && rect.x0 < x1 && y0 < rect.y1 && rect.y0 < y1;
}

struct Span {
    float x0 = 0.0f;
    float x1 = 0.0f;
    float Width() const { return x1 - x0; }
};

// The widest part of [x0, x1] that no obstacle crossing the band [y0, y1]
// covers, each obstacle widened by the gap. `next_top` is the nearest
// bottom plus gap among those obstacles, -1 when none crosses the band.
Span WidestFreeSpan(float x0, float x1, float y0, float y1, const std::vector<ScreenRect>& obstacles, float gap,
                    float& next_top) {
    std::vector<Span> blocked;
    next_top = -1.0f;
    for (const ScreenRect& rect : obstacles) {
        if (rect.IsEmpty() || !Overlaps(x0, x1, y0 - gap, y1 + gap, rect)) continue;
        blocked.push_back({rect.x0 - gap, rect.x1 + gap});
        next_top = next_top < 0.0f ? rect.y1 + gap : std::min(next_top, rect.y1 + gap);
    }
    std::sort(blocked.begin(), blocked.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
    Span widest, free{x0, x1};
    for (const Span& block : blocked) {
        if (block.x0 > free.x0 && std::min(block.x0, x1) - free.x0 > widest.Width())
            widest = {free.x0, std::min(block.x0, x1)};
        free.x0 = std::max(free.x0, block.x1);
    }
    if (free.x1 - free.x0 > widest.Width()) widest = free;
    return widest;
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

ScreenRect PlaceClearOfOverlays(float x0, float x1, float top, float width, float height, float min_width,
                                const std::vector<ScreenRect>& obstacles, float gap) {
    const float step_gap = std::max(gap, 0.0f);
    const float least = std::min(min_width, width);
    float y = top;
    // Each obstacle can push the box down at most once, as y only grows.
    for (size_t pass = 0; pass <= obstacles.size(); ++pass) {
        float next_top = -1.0f;
        const Span span = WidestFreeSpan(x0, x1, y, y + height, obstacles, step_gap, next_top);
        if (span.Width() >= least) {
            const float shown = std::min(width, span.Width());
            const float left = std::clamp(std::round((x0 + x1 - shown) / 2.0f), span.x0, span.x1 - shown);
            return {left, y, left + shown, y + height};
        }
        if (next_top < 0.0f) break;
        y = std::max(y, next_top);
    }
    const float left = std::round((x0 + x1 - width) / 2.0f);
    return {left, y, left + width, y + height};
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
