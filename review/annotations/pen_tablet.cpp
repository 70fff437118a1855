/*
 * Turns raw pointer events into the shared pen state without touching X11 itself.
 * ClassifyPointerDevice finds a device's pressure axis once, and ApplyPenEvent then uses that
 * axis's range to scale readings through PressureFromValuator. An event from a device without such
 * an axis resets the pen.
 */
#include "platform/main_thread.h"
#include "review/annotations/pen_tablet.h"

#include <algorithm>
#include <cctype>
#include <cmath>

TabletPen& TabletPenState() {
    static TabletPen pen;
    DOVRANE_MAIN_THREAD_STATIC(pen);
    return pen;
}

bool& RightClickFromPen() {
    static bool from_pen = false;  // main thread, like the pen state
    DOVRANE_MAIN_THREAD_STATIC(from_pen);
    return from_pen;
}

float PressureFromValuator(double value, double min, double max) {
    if (!std::isfinite(value) || !std::isfinite(min) || !std::isfinite(max) || !(max > min)) return -1.0f;
    const double fraction = std::clamp((value - min) / (max - min), 0.0, 1.0);
    // In a range of 0 to 2047, a value of 1024 is about 0.50024, which scales to 512.25, rounds to
    // 512 and gives 0.5.
    return static_cast<float>(std::round(fraction * 1024.0) / 1024.0);
}

PenDevice ClassifyPointerDevice(int32_t id, const std::string& name, const std::vector<std::string>& valuator_labels,
                                const std::vector<std::pair<double, double>>& ranges) {
    PenDevice device;
    device.id = id;
    for (std::size_t i = 0; i < valuator_labels.size() && i < ranges.size(); ++i) {
        if (valuator_labels[i] != "Abs Pressure") continue;
        device.pressure_valuator = static_cast<int32_t>(i);
        device.min = ranges[i].first;
        device.max = ranges[i].second;
        break;
    }
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The length test must come before compare: for a shorter name size() - 6 would wrap around
    // and compare would throw.
    device.eraser =
        device.pressure_valuator >= 0 && lower.size() >= 6 && lower.compare(lower.size() - 6, 6, "eraser") == 0;
    return device;
}

void ApplyPenEvent(TabletPen& pen, const PenDevice* device, const double* pressure_value, int32_t button_change) {
    // Set before the early return below, so that a mouse's right press clears the flag.
    if (button_change == 3) RightClickFromPen() = device && device->pressure_valuator >= 0;
    if (!device || device->pressure_valuator < 0) {
        pen = TabletPen{};
        return;
    }
    // Changing between tip and eraser end starts afresh, so contact, barrel and pressure of one
    // end do not carry over to the other.
    if (!pen.present || pen.eraser != device->eraser) pen = TabletPen{};
    pen.present = true;
    pen.eraser = device->eraser;
    if (button_change == 1) pen.in_contact = true;
    if (button_change == -1) pen.in_contact = false;
    if (button_change == 2 || button_change == 3) pen.barrel = true;
    if (button_change == -2 || button_change == -3) pen.barrel = false;
    // An event without a reading leaves the last pressure standing.
    if (pressure_value) {
        const float pressure = PressureFromValuator(*pressure_value, device->min, device->max);
        pen.has_pressure = pressure >= 0.0f;
        pen.pressure = pen.has_pressure ? pressure : 1.0f;
    }
}

std::vector<uintptr_t> NewWindowHandles(const std::vector<uintptr_t>& current, std::vector<uintptr_t>& remembered) {
    std::vector<uintptr_t> fresh;
    for (uintptr_t handle : current)
        if (handle != 0 && std::find(remembered.begin(), remembered.end(), handle) == remembered.end())
            fresh.push_back(handle);
    // Replaced, not merged: a handle missing from one call counts as fresh when it returns. With
    // {5} remembered, {5, 0, 7} yields {7}.
    remembered = current;
    return fresh;
}
