#pragma once
// A row of mutually exclusive segments, one selected.
#include <cstdint>

#include "ui/overlay_geometry.h"  // ScreenRect

// Theme colour indices of the control.
struct SegmentedControlStyle {
    int track = 3;      // the control's background
    int selected = 11;  // the selected segment
    int hovered = 91;   // a hovered segment
    int text = 8;
    int selected_text = 13;
    int border = 6;
};

// The control at the cursor, `width` x `height`, segments of equal width.
// `segment_rects`, when given, receives `count` rectangles. Returns the
// clicked segment's index, or -1.
int DrawSegmentedControl(const char* id, const char* const* labels, int count, int selected, float width, float height,
                         float scale, const SegmentedControlStyle& style, ScreenRect* segment_rects);
