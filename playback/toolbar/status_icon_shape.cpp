/*
 * Turns a decision number into line drawings in unit coordinates, built anew on each call, with a
 * thickness that scales with the icon's side.
 */
#include "playback/toolbar/status_icon_shape.h"

#include <cmath>
#include <numbers>

namespace {

StatusIcon Clock() {
    StatusIcon icon{"clock", {}, 0.09f};
    IconPolyline rim;
    // Closing joins the 24th point to the first, so the loop stops one step short of the full
    // circle and repeats no point.
    rim.closed = true;
    constexpr int kSegments = 24;
    for (int i = 0; i < kSegments; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / kSegments;
        rim.points.push_back(IconPoint{static_cast<float>(0.5 + 0.42 * std::cos(angle)),
                                       static_cast<float>(0.5 + 0.42 * std::sin(angle))});
    }
    icon.lines.push_back(std::move(rim));
    // One open line makes both hands: from above down to the centre, then right and a little down,
    // as y grows downward.
    icon.lines.push_back(IconPolyline{{{0.5f, 0.22f}, {0.5f, 0.5f}, {0.7f, 0.62f}}, false});
    return icon;
}

StatusIcon Check() {
    return StatusIcon{"check", {IconPolyline{{{0.16f, 0.54f}, {0.4f, 0.76f}, {0.84f, 0.26f}}, false}}, 0.12f};
}

StatusIcon Cross() {
    return StatusIcon{
        "cross",
        {IconPolyline{{{0.22f, 0.22f}, {0.78f, 0.78f}}, false}, IconPolyline{{{0.78f, 0.22f}, {0.22f, 0.78f}}, false}},
        0.12f};
}

}  // namespace

StatusIcon StatusIconShape(int32_t decision) {
    switch (decision) {
        case 0: return Clock();
        case 1: return Check();
        case 2: return Cross();
        default: return StatusIcon{};
    }
}
