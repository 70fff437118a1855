/*
 * Picks the monitor a window belongs to and computes the rectangle that full screen covers there,
 * from plain numbers with no window calls. Both public functions build on OverlapArea: one ranks
 * monitors by shared area, the other tests whether a one-pixel strip beside a monitor is free.
 * Boxes are half-open, so neighbours sharing an edge do not overlap.
 */
#include "ui/layout/full_screen_geometry.h"

#include <algorithm>
#include <array>

namespace {

int64_t OverlapArea(const ScreenBox& a, const ScreenBox& b) {
    // The sums are 64-bit so that a far edge cannot wrap. A window at x 1800, 400 wide, on a
    // monitor from 0 to 1920 shares min(2200, 1920) - 1800 = 120 columns.
    const int64_t w = std::min<int64_t>(int64_t{a.x} + a.w, int64_t{b.x} + b.w) - std::max(a.x, b.x);
    const int64_t h = std::min<int64_t>(int64_t{a.y} + a.h, int64_t{b.y} + b.h) - std::max(a.y, b.y);
    // Both sides must be positive, since two negative ones would multiply to a positive area.
    return w > 0 && h > 0 ? w * h : 0;
}

bool Overlaps(const ScreenBox& a, const ScreenBox& b) {
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && OverlapArea(a, b) > 0;
}

// Squared distance from a point to a rectangle; 0 inside.
double DistanceSquared(double px, double py, const ScreenBox& box) {
    const double dx = std::max({double(box.x) - px, 0.0, px - (double(box.x) + box.w)});
    const double dy = std::max({double(box.y) - py, 0.0, py - (double(box.y) + box.h)});
    return dx * dx + dy * dy;
}

}  // namespace

int32_t PickMonitorForRect(const ScreenBox& rect, const std::vector<ScreenBox>& monitors) {
    int32_t best = -1;
    int64_t best_area = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const int64_t area = OverlapArea(rect, monitors[i]);
        // Strictly greater keeps the first monitor on a tie and leaves `best` at -1 when nothing
        // overlaps.
        if (area > best_area) {
            best_area = area;
            best = static_cast<int32_t>(i);
        }
    }
    if (best >= 0) return best;
    const double cx = rect.x + rect.w / 2.0;
    const double cy = rect.y + rect.h / 2.0;
    double best_distance = 0.0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        if (monitors[i].w <= 0 || monitors[i].h <= 0) continue;
        const double distance = DistanceSquared(cx, cy, monitors[i]);
        if (best < 0 || distance < best_distance) {
            best_distance = distance;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

ScreenBox DwmPresentRect(const ScreenBox& m, const std::vector<ScreenBox>& monitors, bool through_compositor) {
    if (!through_compositor || m.w <= 0 || m.h <= 0) return m;
    struct Candidate {
        ScreenBox grown;
        ScreenBox strip;
    };
    // The order is the preference. For a monitor 1920 x 1080 at 0,0 the window becomes 1920 x
    // 1081; with another monitor directly below, the strip at y 1080 is taken and 1921 x 1080 is
    // tried next.
    const std::array<Candidate, 4> candidates = {{
        {{m.x, m.y, m.w, m.h + 1}, {m.x, m.y + m.h, m.w, 1}},
        {{m.x, m.y, m.w + 1, m.h}, {m.x + m.w, m.y, 1, m.h}},
        {{m.x, m.y - 1, m.w, m.h + 1}, {m.x, m.y - 1, m.w, 1}},
        {{m.x - 1, m.y, m.w + 1, m.h}, {m.x - 1, m.y, 1, m.h}},
    }};
    for (const Candidate& candidate : candidates) {
        const bool touches = std::any_of(monitors.begin(), monitors.end(),
                                         [&](const ScreenBox& other) { return Overlaps(candidate.strip, other); });
        if (!touches) return candidate.grown;
    }
    // Neighbours on all four sides leave no free strip, so the window stays exactly on the
    // monitor.
    return m;
}
