#pragma once
// A full-screen window one pixel larger than its monitor, on a side where no
// other monitor lies: some compositors otherwise treat a window that exactly
// covers a monitor as an exclusive full-screen surface and flicker on switches.
#include <cstdint>
#include <vector>

struct MonitorRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const MonitorRect&) const = default;
};

// Tries the bottom, right, top and left sides in that order; the rectangle
// unchanged when off, empty, or every side touches another monitor.
MonitorRect GrowFullScreenRect(const MonitorRect& window, const std::vector<MonitorRect>& others, bool on);
