/*
 * Places a small square handle diagonally outside a selection's corner. PlaceCornerHandle tries
 * the four diagonals in a fixed order, gets a box for each from SelectionHandleBox, and returns
 * the first that lies wholly inside the clip. Nothing is kept between calls.
 */
#include "review/annotations/selection_handle_box.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kOffsetUnits = 16.0f;
constexpr float kHalfSizeUnits = 5.0f;
constexpr float kSmallestScale = 0.5f;
constexpr float kShortestDirection = 0.000001f;
constexpr float kSqrt2 = 1.4142135f;

PixelPoint Map(const Transform2x3& m, float x, float y) {
    return {m[0] * x + m[1] * y + m[2], m[3] * x + m[4] * y + m[5]};
}

bool Inside(const PixelBox& box, const PixelBox& clip) {
    return box[0] >= clip[0] && box[1] >= clip[1] && box[2] <= clip[2] && box[3] <= clip[3];
}

}  // namespace

HandleRect SelectionHandleBox(const HandleRect& rect, const Transform2x3& transform, float scale, float dx, float dy) {
    if (!rect.present) return {};
    const float s = std::max(scale, kSmallestScale);
    // The corner is picked in the rectangle's own space and mapped afterwards, so under a
    // mirroring transform the right-hand corner can appear on the left.
    const PixelPoint corner =
        Map(transform, dx > 0.0f ? rect.box[2] : rect.box[0], dy < 0.0f ? rect.box[1] : rect.box[3]);
    // The diagonal as the transform turns and flips it, so the handle stays outside on screen.
    float ux = transform[0] * dx + transform[1] * dy;
    float uy = transform[3] * dx + transform[4] * dy;
    const float length = std::hypot(ux, uy);
    // A transform that collapses the diagonal would make the division below blow up, so the
    // untransformed direction is used; sqrt 2 is the length of a (±1, ±1) diagonal.
    if (length < kShortestDirection) {
        ux = dx / kSqrt2;
        uy = dy / kSqrt2;
    } else {
        ux /= length;
        uy /= length;
    }
    // At scale 1 the centre lies 16 units from the corner and the box is 10 wide; at scale 0.2 the
    // floor of 0.5 gives 8 and 5.
    const float cx = corner.x + ux * s * kOffsetUnits, cy = corner.y + uy * s * kOffsetUnits;
    const float half = kHalfSizeUnits * s;
    return {true, {cx - half, cy - half, cx + half, cy + half}};
}

HandleRect PlaceCornerHandle(const HandleRect& rect, const Transform2x3& transform, float scale, const PixelBox& clip) {
    constexpr float kDirections[4][2] = {{1.0f, -1.0f}, {-1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    for (const auto& [dx, dy] : kDirections) {
        const HandleRect box = SelectionHandleBox(rect, transform, scale, dx, dy);
        if (box.present && Inside(box.box, clip)) return box;
    }
    // An absent rectangle also ends here and yields an absent result.
    return SelectionHandleBox(rect, transform, scale, kDirections[0][0], kDirections[0][1]);
}
