/*
 * Places a box for each marker whose frame is in view and finds the box under a point. The hit
 * test reads only the finished layout, so it matches what was laid out.
 */
#include "playback/timeline/strip_markers.h"

#include "playback/toolbar/toolbar_measures.h"

#include <algorithm>
#include <cmath>

StripMarkersLayout LayOutFrameMarkers(const std::vector<FrameMarker>* markers, const StripMarkersInput& input) {
    StripMarkersLayout layout;
    if (markers == nullptr || input.span <= 0) return layout;
    const float s = input.scale > 0.0f ? input.scale : 1.0f;
    // Never thinner than 2 pixels to each side, even at small scales.
    layout.half_width = std::max(std::round(2.0f * s), 2.0f);
    layout.thickness = HairlineWidth(s);
    const int64_t first = input.first_frame;
    const int64_t end = first + input.frames_shown;
    for (size_t i = 0; i < markers->size(); ++i) {
        const int64_t frame = (*markers)[i].frame;
        if (frame < first || frame >= end) continue;
        // Divides by span, not span - 1: offset 25 of 100 over 400 pixels lands at 100, the left
        // edge of its cell.
        const double x =
            std::round(static_cast<double>(frame - first) * input.strip_width / input.span + input.strip_left);
        const float cx = static_cast<float>(x);
        // Stores the list index, because skipped markers make placed shorter than the list.
        layout.placed.push_back(
            {static_cast<int32_t>(i), {cx - layout.half_width, input.top, cx + layout.half_width, input.bottom, true}});
    }
    return layout;
}

int32_t FrameMarkerUnderPoint(const StripMarkersLayout& layout, float x, float y) {
    for (const PlacedFrameMarker& placed : layout.placed) {
        const FrameMarkerBox& box = placed.box;
        if (x >= box.x0 - 1.0f && x <= box.x1 + 1.0f && y >= box.y0 && y <= box.y1) return placed.marker;
    }
    return -1;
}
