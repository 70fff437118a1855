/*
 * Works out the chip's rectangle from text sizes and obstacles alone, fixed at its right edge so
 * that a longer label extends it to the left.
 */
#include "viewer/view_switch.h"

#include <algorithm>
#include <cmath>

ViewChipPlacement PlaceViewChip(const ViewChipPlacementInput& input) {
    const float s = input.scale > 0.0f ? input.scale : 1.0f;
    // Texts 13 high at scale 1 give 13 + 2 * 6 = 25 pixels.
    const float height = std::round(std::max(input.view_text_height, input.label_height) + 2.0f * std::round(6.0f * s));
    const float width = ViewSwitchWidth(input.view_text_width, input.label_width, s);
    const float right = input.viewer.x1 - std::round(10.0f * s);
    const float left = right - width;
    const float top = StackBelowOverlaps(left, right, input.viewer.y0 + std::round(10.0f * s), height, input.obstacles,
                                         std::round(4.0f * s));
    ViewChipPlacement placement;
    placement.chip = {left, top, right, top + height};
    // The rectangle is filled in even when it does not fit, so callers must test this flag first.
    placement.fits = left >= input.viewer.x0 && top + height <= input.viewer.y1;
    return placement;
}
