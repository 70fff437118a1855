/*
 * Decides where a saved window goes on the monitors present now, by separate rules for a maximised
 * and a normal window. Both look for a target monitor by testing points against the work areas,
 * then shrink and move the rectangle into it. Point and overlap sums are made in 64 bits, so that
 * large saved coordinates cannot overflow them.
 */
#include "settings/window_placement_fit.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int64_t kMaximizedProbe = 8;  // pixels right of and below the maximised corner
constexpr int64_t kTitleStripHeight = 32;
// Equals 48 pixels of width at the strip's full height of 32; with only 16 rows visible, 96 pixels
// are needed.
constexpr int64_t kMinGrabbableArea = 1536;  // square pixels of the title strip on one monitor

// With a width of 1920 from 0, x 1919 is inside and 1920 is not, so a point on a shared edge
// belongs to one monitor only.
bool Holds(const MonitorWorkArea& monitor, int64_t px, int64_t py) {
    return monitor.width > 0 && monitor.height > 0 && px >= monitor.x && px < int64_t{monitor.x} + monitor.width &&
           py >= monitor.y && py < int64_t{monitor.y} + monitor.height;
}

// The rectangle made no larger than the monitor and moved inside it.
void KeepInside(PlacementFit& fitted, const MonitorWorkArea& monitor) {
    // The size is cut first, so the rightmost allowed x is never left of the monitor. A window
    // 1280 wide at x 1000 on a 1920 wide monitor at 0 moves to 640.
    fitted.width = std::min(fitted.width, monitor.width);
    fitted.height = std::min(fitted.height, monitor.height);
    fitted.x = std::max(monitor.x, std::min(fitted.x, monitor.x + monitor.width - fitted.width));
    fitted.y = std::max(monitor.y, std::min(fitted.y, monitor.y + monitor.height - fitted.height));
}

int64_t OverlapLength(int64_t a_start, int64_t a_length, int64_t b_start, int64_t b_length) {
    const int64_t start = std::max(a_start, b_start);
    const int64_t end = std::min(a_start + a_length, b_start + b_length);
    // Without the floor of 0, a strip apart from the monitor in both directions would have two
    // negative lengths, whose product looks like a real area.
    return std::max<int64_t>(0, end - start);
}

int64_t TitleStripAreaOn(const WindowPlacement& placement, const MonitorWorkArea& monitor) {
    return OverlapLength(placement.x, placement.w, monitor.x, monitor.width) *
           OverlapLength(placement.y, kTitleStripHeight, monitor.y, monitor.height);
}

// True when some monitor holds enough of the title strip to grab it.
bool TitleStripGrabbable(const WindowPlacement& placement, const std::vector<MonitorWorkArea>& monitors) {
    // Each monitor is judged alone: 1000 square pixels on each of two do not add up to enough.
    for (const MonitorWorkArea& monitor : monitors)
        if (TitleStripAreaOn(placement, monitor) >= kMinGrabbableArea) return true;
    return false;
}

PlacementFit FitMaximized(const WindowPlacement& placement, const std::vector<MonitorWorkArea>& monitors) {
    // A maximised corner at -8, -8 tests the point 0, 0, so a frame reaching slightly past the
    // monitor's edge still finds it.
    int32_t chosen = MonitorIndexAt(int64_t{placement.max_x} + kMaximizedProbe,
                                    int64_t{placement.max_y} + kMaximizedProbe, monitors);
    // Index 0 exists because FitPlacementToMonitors turns away an empty list.
    if (chosen < 0) chosen = 0;
    const MonitorWorkArea& target = monitors[static_cast<size_t>(chosen)];

    PlacementFit fitted{true, placement.x, placement.y, placement.w, placement.h, true};
    const int64_t centre_x = int64_t{placement.x} + placement.w / 2;
    const int64_t centre_y = int64_t{placement.y} + placement.h / 2;
    // Also true when the centre is on no monitor at all (-1).
    if (MonitorIndexAt(centre_x, centre_y, monitors) != chosen) {
        fitted.width = std::min(placement.w, target.width);
        fitted.height = std::min(placement.h, target.height);
        fitted.x = target.x + (target.width - fitted.width) / 2;
        fitted.y = target.y + (target.height - fitted.height) / 2;
    }
    // Changes nothing after centring; it matters for a rectangle whose centre is on the target but
    // whose edges stick out.
    KeepInside(fitted, target);
    return fitted;
}

PlacementFit FitNormal(const WindowPlacement& placement, const std::vector<MonitorWorkArea>& monitors) {
    if (!TitleStripGrabbable(placement, monitors)) return {};
    int32_t target = MonitorIndexAt(int64_t{placement.x} + placement.w / 2, int64_t{placement.y} + 16, monitors);
    // For a window 1280 wide at x 1800 on a single 1920 wide monitor, the middle at 2440 misses
    // but 1848 hits, and the window is pulled back to x 640.
    if (target < 0) target = MonitorIndexAt(int64_t{placement.x} + 48, int64_t{placement.y} + 1, monitors);
    PlacementFit fitted{true, placement.x, placement.y, placement.w, placement.h, false};
    // Both points can miss although the strip is grabbable: at x -1000 with width 1280, 280 pixels
    // are visible, yet -360 and -952 lie outside.
    if (target >= 0) KeepInside(fitted, monitors[static_cast<size_t>(target)]);
    return fitted;
}

}  // namespace

int32_t MonitorIndexAt(int64_t x, int64_t y, const std::vector<MonitorWorkArea>& monitors) {
    for (size_t i = 0; i < monitors.size(); ++i)
        if (Holds(monitors[i], x, y)) return static_cast<int32_t>(i);
    return -1;
}

PlacementFit FitPlacementToMonitors(const WindowPlacement& placement, const std::vector<MonitorWorkArea>& monitors) {
    if (!placement.valid || monitors.empty()) return {};
    return placement.maximized ? FitMaximized(placement, monitors) : FitNormal(placement, monitors);
}
