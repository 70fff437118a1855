#include "settings/window_placement_fit.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int64_t kMaximizedProbe = 8;       // pixels right of and below the maximised corner
constexpr int64_t kTitleStripHeight = 32;
constexpr int64_t kMinGrabbableArea = 1536;  // square pixels of the title strip on one monitor

bool Holds(const MonitorWorkArea& monitor, int64_t px, int64_t py) {
    return px >= monitor.x && px < int64_t{monitor.x} + monitor.width && py >= monitor.y &&
           py < int64_t{monitor.y} + monitor.height;
}

const MonitorWorkArea* MonitorHolding(const std::vector<MonitorWorkArea>& monitors, int64_t px, int64_t py) {
    for (const MonitorWorkArea& monitor : monitors) {
        if (Holds(monitor, px, py)) return &monitor;
    }
    return nullptr;
}

int64_t OverlapLength(int64_t a_start, int64_t a_length, int64_t b_start, int64_t b_length) {
    const int64_t start = std::max(a_start, b_start);
    const int64_t end = std::min(a_start + a_length, b_start + b_length);
    return std::max<int64_t>(0, end - start);
}

int64_t TitleStripAreaOn(const WindowPlacement& placement, const MonitorWorkArea& monitor) {
    return OverlapLength(placement.x, placement.w, monitor.x, monitor.width) *
           OverlapLength(placement.y, kTitleStripHeight, monitor.y, monitor.height);
}

// The monitor on which most of the title strip lies, when that is enough to grab it.
const MonitorWorkArea* MonitorUnderTitleStrip(const WindowPlacement& placement,
                                              const std::vector<MonitorWorkArea>& monitors) {
    const MonitorWorkArea* best = nullptr;
    int64_t best_area = 0;
    for (const MonitorWorkArea& monitor : monitors) {
        const int64_t area = TitleStripAreaOn(placement, monitor);
        if (area > best_area) {
            best = &monitor;
            best_area = area;
        }
    }
    return best_area >= kMinGrabbableArea ? best : nullptr;
}

FittedWindowPlacement FitMaximized(const WindowPlacement& placement, const std::vector<MonitorWorkArea>& monitors) {
    const MonitorWorkArea* target =
        MonitorHolding(monitors, int64_t{placement.max_x} + kMaximizedProbe, int64_t{placement.max_y} + kMaximizedProbe);
    if (target == nullptr) target = &monitors.front();

    FittedWindowPlacement fitted{true, placement.x, placement.y, placement.w, placement.h, true};
    const int64_t centre_x = int64_t{placement.x} + placement.w / 2;
    const int64_t centre_y = int64_t{placement.y} + placement.h / 2;
    if (!Holds(*target, centre_x, centre_y)) {
        fitted.width = std::min(placement.w, target->width);
        fitted.height = std::min(placement.h, target->height);
        fitted.x = target->x + (target->width - fitted.width) / 2;
        fitted.y = target->y + (target->height - fitted.height) / 2;
    }
    return fitted;
}

FittedWindowPlacement FitNormal(const WindowPlacement& placement, const std::vector<MonitorWorkArea>& monitors) {
    const MonitorWorkArea* under_strip = MonitorUnderTitleStrip(placement, monitors);
    if (under_strip == nullptr) return {};

    const MonitorWorkArea* target =
        MonitorHolding(monitors, int64_t{placement.x} + placement.w / 2, int64_t{placement.y} + 16);
    if (target == nullptr) target = MonitorHolding(monitors, int64_t{placement.x} + 48, int64_t{placement.y} + 1);
    if (target == nullptr) target = under_strip;

    FittedWindowPlacement fitted;
    fitted.fits = true;
    fitted.maximized = false;
    fitted.width = std::min(placement.w, target->width);
    fitted.height = std::min(placement.h, target->height);
    fitted.x = std::clamp(placement.x, target->x, target->x + target->width - fitted.width);
    fitted.y = std::clamp(placement.y, target->y, target->y + target->height - fitted.height);
    return fitted;
}

}  // namespace

FittedWindowPlacement FitWindowPlacement(const WindowPlacement& placement,
                                         const std::vector<MonitorWorkArea>& monitors) {
    if (!placement.valid || monitors.empty()) return {};
    return placement.maximized ? FitMaximized(placement, monitors) : FitNormal(placement, monitors);
}
