/*
 * Derives a frame and a crossing bar from one square, fixing the stroke first because the frame's
 * size and the bar's width depend on it. Lengths are rounded before positions, which keeps
 * opposite edges equally thick.
 */
#include "ui/toolkit/brand_mark_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

float RoundHalfUp(float value) { return std::floor(value + 0.5f); }

}  // namespace

BrandMarkShape BrandMarkGeometry(float left, float top, float size) {
    const float unit = size / 26.0f;
    // At size 26 the stroke is 2, the width 26 and the height 20, with the frame's top 3 below the
    // square's.
    const float stroke = std::max(RoundHalfUp(1.5f * unit), 1.0f);
    float width = RoundHalfUp(25.5f * unit);
    // The bar sits in the middle only when frame and stroke widths share parity.
    if (std::fmod(width - stroke, 2.0f) != 0.0f) width -= 1.0f;
    width = std::max(width, stroke + 2.0f);
    float inner = RoundHalfUp(0.75f * (width - stroke));
    const float limit = std::floor(size) - 2.0f;
    // Leaves at least a pixel above and below for the bar where the size allows.
    if (stroke + inner > limit) inner = std::max(limit - stroke, 1.0f);
    const float height = stroke + inner;

    BrandMarkShape shape;
    shape.stroke = stroke;
    shape.radius = std::max(stroke / 2.0f, 2.0f * unit);
    shape.frame.left = RoundHalfUp(left + (size - width) / 2.0f);
    shape.frame.top = RoundHalfUp(top + (size - height) / 2.0f);
    shape.frame.right = shape.frame.left + width;
    shape.frame.bottom = shape.frame.top + height;

    const float room = std::min(top + size - shape.frame.bottom, shape.frame.top - top);
    // Room of 3 at size 26 allows the wanted overhang of 2. The small addition keeps 2.99999 from
    // flooring to 2.
    const float overhang = std::max(std::min(std::floor(room + 0.0001f), RoundHalfUp(2.25f * unit)), 1.0f);
    const float bar_left = shape.frame.left + (width - stroke) / 2.0f;
    const float bar_right = bar_left + stroke;
    shape.bar = {bar_left, shape.frame.top - overhang, bar_right, shape.frame.bottom + overhang};
    shape.bar_above = {bar_left, shape.frame.top - overhang, bar_right, shape.frame.top};
    shape.bar_inside = {bar_left, shape.frame.top + stroke, bar_right, shape.frame.bottom - stroke};
    shape.bar_below = {bar_left, shape.frame.bottom, bar_right, shape.frame.bottom + overhang};
    return shape;
}
