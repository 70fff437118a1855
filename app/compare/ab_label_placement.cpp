/*
 * Finds spots for the labels inside the visible part of the picture, clamped to the viewer. In
 * wipe view CornerSearch tries the four inset corners for each label and measures them along the
 * wipe with AxisSpan; in the other views the one shown track's label goes top left. A label that
 * does not fit, or has no corner on its own side, comes back with `placed` false.
 */
#include "app/compare/ab_label_placement.h"

#include <algorithm>
#include <array>

#include "review/annotations/wipe_divider.h"

namespace {

// Keeps the earlier candidate when two corners differ only by rounding, so the label does not hop
// between them.
constexpr float kScoreSlack = 0.0001f;

struct Area {
    float left, top, right, bottom;
};

// The margin counts on both sides: with margin 10, a label 100 wide needs an area at least 120
// wide. An area clipped to nothing fails here too.
bool Holds(const Area& area, float margin, float w, float h) {
    return w > 0.0f && h > 0.0f && area.right - area.left >= 2.0f * margin + w &&
           area.bottom - area.top >= 2.0f * margin + h;
}

// The label's corners along the wipe, by the rule that decides which track
// a pixel shows.
void AxisSpan(const AbLabelLayout& l, float x, float y, float w, float h, float& low, float& high) {
    low = 2.0f;
    high = -1.0f;
    for (const auto& [cx, cy] : std::array<std::array<float, 2>, 4>{{{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}}}) {
        const float t =
            WipeAxisFraction(cx / l.viewer_w, cy / l.viewer_h, l.wipe_angle, l.flip_x, l.flip_y, l.rotation);
        low = std::min(low, t);
        high = std::max(high, t);
    }
}

AbLabelSpot CornerSearch(const AbLabelLayout& l, const Area& area, bool side_b, float w, float h) {
    AbLabelSpot kept;
    if (!Holds(area, l.margin, w, h)) return kept;
    float kept_score = 0.0f;
    const float m = l.margin;
    const std::array<std::array<float, 2>, 4> candidates{{{area.left + m, area.top + m},
                                                          {area.right - m - w, area.top + m},
                                                          {area.left + m, area.bottom - m - h},
                                                          {area.right - m - w, area.bottom - m - h}}};
    for (const auto& [x, y] : candidates) {
        float low = 0.0f, high = 0.0f;
        AxisSpan(l, x, y, w, h, low, high);
        // A may touch the wipe position, B must lie beyond it. With the wipe at 0.5, a span of
        // 0.05 to 0.2 suits A with score 0.3, and one of 0.4 to 0.6 suits neither.
        const bool accepted = side_b ? low > l.wipe_position : high <= l.wipe_position;
        if (!accepted) continue;
        const float score = side_b ? low - l.wipe_position : l.wipe_position - high;
        if (!kept.placed || score > kept_score + kScoreSlack) {
            kept = {true, x, y};
            kept_score = score;
        }
    }
    return kept;
}

AbLabelSpot TopLeft(const AbLabelLayout& l, const Area& area, float w, float h) {
    if (!Holds(area, l.margin, w, h)) return {};
    return {true, area.left + l.margin, area.top + l.margin};
}

}  // namespace

AbLabelSpots AbLabelPlacement(const AbLabelLayout& l) {
    AbLabelSpots spots;
    if (!l.shown || l.viewer_w <= 1.0f || l.viewer_h <= 1.0f) return spots;
    const Area area{std::max(l.x0, 0.0f), std::max(l.y0, 0.0f), std::min(l.viewer_w, l.x1), std::min(l.viewer_h, l.y1)};
    if (l.view == 1) {
        spots.a = CornerSearch(l, area, false, l.a_w, l.a_h);
        spots.b = CornerSearch(l, area, true, l.b_w, l.b_h);
    } else if (l.view == 0) {
        spots.a = TopLeft(l, area, l.a_w, l.a_h);
    } else {
        spots.b = TopLeft(l, area, l.b_w, l.b_h);
    }
    return spots;
}
