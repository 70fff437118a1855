/*
 * Finds a free side by testing a strip one pixel thick just outside each edge against the other
 * monitors.
 */
#include "app/frame/full_screen_grow.h"

#include <array>

namespace {

bool Touches(const MonitorRect& a, const MonitorRect& b) {
    if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0) return false;
    // Edges that merely meet do not count: a monitor starting at x 1920 does not touch one that
    // spans 0 to 1920.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool TouchesAny(const MonitorRect& strip, const std::vector<MonitorRect>& others) {
    for (const MonitorRect& other : others)
        if (Touches(strip, other)) return true;
    return false;
}

}  // namespace

MonitorRect GrowFullScreenRect(const MonitorRect& window, const std::vector<MonitorRect>& others, bool on) {
    if (!on || window.width <= 0 || window.height <= 0) return window;
    const MonitorRect& w = window;
    struct Grow { MonitorRect strip; MonitorRect grown; };
    // Each strip is exactly the pixels its growth adds. For 1920 x 1080 at 0, 0 the bottom strip
    // is row 1080 and the result 1920 x 1081; the top and left tries also move the origin by -1.
    const std::array<Grow, 4> tries = {{
        {{w.x, w.y + w.height, w.width, 1}, {w.x, w.y, w.width, w.height + 1}},
        {{w.x + w.width, w.y, 1, w.height}, {w.x, w.y, w.width + 1, w.height}},
        {{w.x, w.y - 1, w.width, 1}, {w.x, w.y - 1, w.width, w.height + 1}},
        {{w.x - 1, w.y, 1, w.height}, {w.x - 1, w.y, w.width + 1, w.height}},
    }};
    for (const Grow& grow : tries)
        if (!TouchesAny(grow.strip, others)) return grow.grown;
    return window;
}
