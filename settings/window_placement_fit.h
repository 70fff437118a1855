#pragma once
// Fitting a saved window placement to the monitors present now: a monitor may
// have been unplugged or rearranged since the placement was saved.
#include <cstdint>
#include <vector>

#include "settings/window_placement.h"

// The work area of one monitor (the desktop minus panels and docks).
struct MonitorWorkArea {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const MonitorWorkArea&) const = default;
};

struct PlacementFit {
    bool fits = false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool maximized = true;
    bool operator==(const PlacementFit&) const = default;
};

// The first monitor whose work area holds the point (left and top edges
// inside, right and bottom outside); -1 for none.
int32_t MonitorIndexAt(int64_t x, int64_t y, const std::vector<MonitorWorkArea>& monitors);

// Without a valid placement or without monitors: does not fit, maximised.
//
// Maximised: it goes to the monitor holding the point 8 pixels right of and
// below the maximised corner (monitor 0 when none does). When the normal
// rectangle's centre is on another monitor, the rectangle is shrunk to the
// chosen one and centred on it; either way it is then kept inside it, so the
// window maximises there again and comes back onto it when restored.
//
// Normal: it fits when at least 1536 square pixels of its top strip (32 pixels
// high, where the title bar is) lie on one monitor, so the user can still
// grab it. It is then kept inside the monitor holding the point at half its
// width and 16 pixels down (else 48 right and 1 down); on neither, it stays
// where it was saved.
//
// Otherwise it does not fit and the start-up centres a default window.
PlacementFit FitPlacementToMonitors(const WindowPlacement& placement, const std::vector<MonitorWorkArea>& monitors);
