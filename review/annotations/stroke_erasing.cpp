/*
 * Finds the strokes within reach of the eraser and removes them whole. EraserHits measures from
 * the pointer to the stored points, or to a laid-out box for text, with both axes scaled so that
 * the picture's longer side is one unit. EraseFrameStrokes tests first, saves the undo state and
 * then erases.
 */
#include "review/annotations/stroke_erasing.h"

#include <algorithm>
#include <cmath>

namespace {

// Distances are measured in picture units scaled so that both axes count
// alike on screen: one unit is the longer side.
float Distance(float ax, float ay, float bx, float by, float sx, float sy) {
    return std::hypot((ax - bx) * sx, (ay - by) * sy);
}

float SegmentDistance(const StrokePoint& a, const StrokePoint& b, float u, float v, float sx, float sy) {
    const float dx = (b.x - a.x) * sx, dy = (b.y - a.y) * sy;
    const float length2 = dx * dx + dy * dy;
    float t = 0.0f;
    // The nearest position is found in scaled units, where right angles look right on screen, but
    // t applies equally to the unscaled points. Two equal points leave t at 0.
    if (length2 > 0.0f) t = std::clamp(((u - a.x) * sx * dx + (v - a.y) * sy * dy) / length2, 0.0f, 1.0f);
    return Distance(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, u, v, sx, sy);
}

bool TouchesText(const Stroke& stroke, const EraserTouch& touch, float radius, float sx, float sy) {
    if (!touch.text_extent) return false;
    const auto [width_px, height_px] = touch.text_extent(stroke);
    const float width = width_px / std::max(touch.w, 1.0f), height = height_px / std::max(touch.h, 1.0f);
    float x = stroke.points.front().x;
    const float y = stroke.points.front().y;
    // The stored point is the left edge of the text, its middle for alignment 1 and its right edge
    // for 2.
    if (stroke.alignment == 1) x -= width / 2.0f;
    if (stroke.alignment == 2) x -= width;
    // The reach is in longer-side units: turned into each axis's own units.
    const float reach_u = radius / sx, reach_v = radius / sy;
    return touch.u >= x - reach_u && touch.u <= x + width + reach_u && touch.v >= y - reach_v &&
           touch.v <= y + height + reach_v;
}

}  // namespace

float EraserRadius(const EraserTouch& touch) {
    const float longer = std::max({touch.w, touch.h, 1.0f});
    // Half the size, scaled to the picture, as a share of the longer side. Size 20 on a side of
    // 1600 gives 20 * 2 * 0.5 = 20 pixels, which is 0.0125; sides under 40 pixels use the floor of
    // 0.05.
    return touch.pen_factor * touch.size * std::max(0.05f, longer / 800.0f) * 0.5f / longer;
}

bool EraserHits(const Stroke& stroke, const EraserTouch& touch) {
    if (stroke.points.empty()) return false;
    const float radius = EraserRadius(touch);
    const float longer = std::max({touch.w, touch.h, 1.0f});
    const float sx = std::max(touch.w, 1.0f) / longer, sy = std::max(touch.h, 1.0f) / longer;
    if (stroke.type == kStrokeText) return TouchesText(stroke, touch, radius, sx, sy);
    // A single point has no segment for the loop below. The comparison is strict, so a radius of 0
    // hits nothing here.
    if (stroke.points.size() == 1)
        return Distance(stroke.points[0].x, stroke.points[0].y, touch.u, touch.v, sx, sy) < radius;
    for (std::size_t i = 1; i < stroke.points.size(); ++i)
        if (SegmentDistance(stroke.points[i - 1], stroke.points[i], touch.u, touch.v, sx, sy) < radius) return true;
    return false;
}

int32_t EraseTouchedStrokes(std::vector<Stroke>& strokes, const EraserTouch& touch) {
    const std::size_t before = strokes.size();
    std::erase_if(strokes, [&touch](const Stroke& stroke) { return EraserHits(stroke, touch); });
    return static_cast<int32_t>(before - strokes.size());
}

int32_t EraseFrameStrokes(FrameAnnotations& frame, const EraserTouch& touch, bool new_step) {
    // Checked up front so that a miss adds no undo step.
    const bool touched = std::any_of(frame.strokes.begin(), frame.strokes.end(),
                                     [&touch](const Stroke& stroke) { return EraserHits(stroke, touch); });
    if (!touched) return 0;
    // The history must be pushed before erasing, or it would hold the frame without the strokes.
    if (new_step) PushFrameHistory(frame);
    return EraseTouchedStrokes(frame.strokes, touch);
}
