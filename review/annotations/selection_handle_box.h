#pragma once
// Where a handle that sits just outside a corner of a selection goes (the
// turn cue): outward from the corner along the diagonal, sized with the
// interface scale, on the first corner whose box stays on screen.

#include <array>

#include "review/annotations/stroke_geometry.h"

// x' = m[0] x + m[1] y + m[2], y' = m[3] x + m[4] y + m[5].
using Transform2x3 = std::array<float, 6>;
inline constexpr Transform2x3 kIdentityTransform2x3{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};

struct HandleRect {
    bool present = false;
    PixelBox box{};  // x0, y0, x1, y1
};

// The square box of the handle off the rectangle's corner in the direction
// (dx, dy): right when dx > 0 (else left), top when dy < 0 (else bottom).
HandleRect SelectionHandleBox(const HandleRect& rect, const Transform2x3& transform, float scale, float dx, float dy);

// The handle off the top-right corner, or off the first of the other corners
// whose box lies inside `clip`; the top-right one when none does.
HandleRect PlaceCornerHandle(const HandleRect& rect, const Transform2x3& transform, float scale, const PixelBox& clip);
