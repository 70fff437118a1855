#pragma once
// Rectangles of overlays over the viewer and how they keep out of each other's way.
#include <vector>

// A rectangle on screen; one whose x1 is not above x0 or y1 not above y0 is
// absent (nothing was drawn there).
struct ScreenRect {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;

    bool IsEmpty() const { return !(x1 > x0) || !(y1 > y0); }
    bool operator==(const ScreenRect&) const = default;
};

// The start of a span of `size` moved into [low, high]: as it is when it
// fits, else against the side it passes; at `low` when it is the longer.
float KeptInSpan(float start, float size, float low, float high);

// The top y at which the span [x0, x1] x [y, y + height] overlaps none of the
// rectangles: while it overlaps one, y moves to that rectangle's bottom plus
// the gap (a negative gap counts as 0). Absent rectangles are skipped.
float StackBelowOverlaps(float x0, float x1, float top, float height, const std::vector<ScreenRect>& obstacles,
                         float gap);

// The bottom y at which the span [x0, x1] x [bottom - height, bottom]
// overlaps none of the rectangles: while it overlaps one, the bottom moves
// to that rectangle's top less the gap. Absent rectangles are skipped.
float StackAboveOverlaps(float x0, float x1, float bottom, float height, const std::vector<ScreenRect>& obstacles,
                         float gap);

// The width of a chip with the word "View" and a value text:
// round(2 round(10 s) + "View" + round(6 s) + (value ? round(6 s) + value : 0) + round(9 s)),
// s the interface scale (1 when not positive).
float ViewSwitchWidth(float view_width, float value_width, float scale);

// How far `box` must move down to clear the rectangles with `gap` between
// them; 0 when it overlaps none or is itself absent.
float InfoLineLift(const ScreenRect& box, const std::vector<ScreenRect>& rectangles, float gap);
