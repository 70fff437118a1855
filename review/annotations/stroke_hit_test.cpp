/*
 * Decides in picture fractions whether an eraser touches a drawing. StrokeHitTest turns the brush
 * size into one reach `r`, tries a text drawing on its measured box first, and on a miss falls
 * through to the point and segment distances used for other drawings. Distances are compared
 * squared, so no root is taken.
 */
#include "review/annotations/stroke_hit_test.h"

#include <algorithm>

namespace {

bool InsideGrownTextBox(float w, float h, float x, float y, const Stroke& stroke, float k, float r,
                        const TextMeasure& measure) {
    if (!measure || w <= 0.0f || h <= 0.0f) return false;
    const auto [text_w, text_h] = measure(stroke.text, k * stroke.size);
    const float width = text_w / w, height = text_h / h;
    float left = stroke.points.front().x;
    if (stroke.alignment == 1) left -= width * 0.5f;
    if (stroke.alignment == 2) left -= width;
    const float top = stroke.points.front().y;
    return x >= left - r && x <= left + width + r && y >= top - r && y <= top + height + r;
}

float SquaredDistance(float ax, float ay, float bx, float by) { return (ax - bx) * (ax - bx) + (ay - by) * (ay - by); }

bool NearSegment(float x, float y, const StrokePoint& a, const StrokePoint& b, float r2) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    float t = 0.0f;
    // The clamp keeps the nearest point between the ends; a segment of no length leaves t at 0 and
    // is tested as its start.
    if (length2 > 0.0f) t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length2, 0.0f, 1.0f);
    return SquaredDistance(x, y, a.x + t * dx, a.y + t * dy) < r2;
}

}  // namespace

bool StrokeHitTest(float w, float h, float x, float y, const Stroke& stroke, float brush_size,
                   const TextMeasure& measure) {
    if (stroke.points.empty()) return false;
    const float longer = std::max(w, h);
    if (longer <= 0.0f) return false;
    const float k = std::max(0.05f, longer / 800.0f);
    // With a longer side of 1600, k is 2 and a brush of 40 gives r = 0.025; under 40 pixels k
    // stays 0.05, so r grows as the picture shrinks.
    const float r = k * brush_size * 0.5f / longer;
    if (stroke.type == kStrokeText && InsideGrownTextBox(w, h, x, y, stroke, k, r, measure)) return true;
    const float r2 = r * r;
    // One point makes no segment, so the loop below would never test it.
    if (stroke.points.size() == 1) return SquaredDistance(x, y, stroke.points[0].x, stroke.points[0].y) < r2;
    for (size_t i = 1; i < stroke.points.size(); ++i)
        if (NearSegment(x, y, stroke.points[i - 1], stroke.points[i], r2)) return true;
    return false;
}
