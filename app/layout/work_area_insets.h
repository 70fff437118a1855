#pragma once
// In full screen the window covers the whole monitor, panels and docks of the
// desktop included; the interface's work area is shrunk to the monitor's
// usable rectangle so that windows placed in it stay clear of them.
#include <cstdint>

struct UsableRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool differs = false;  // not the same rectangle as the window's
};

struct ViewportBox {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

struct WorkInsets {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const WorkInsets&) const = default;
};

// Zero unless in full screen, with a usable rectangle unlike the window's,
// for the main viewport; otherwise how far each edge of the viewport (rounded
// to whole pixels) lies outside the usable rectangle, never negative.
WorkInsets ViewportInsets(bool full_screen, const UsableRect& usable, bool main_viewport, const ViewportBox& viewport);

// Each frame right after the interface's new frame: the main viewport's work
// area loses the insets of the monitor the full screen covers.
void ApplyFullScreenWorkAreaInsets();
