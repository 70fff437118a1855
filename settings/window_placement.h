#pragma once
// Where the main window was when the player last saved: its normal (not
// maximised) rectangle, whether it was maximised, and where it was maximised.
// Coordinates are those of the virtual desktop that spans all monitors.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

inline constexpr int32_t kDefaultWindowWidth = 1280;
inline constexpr int32_t kDefaultWindowHeight = 720;

struct WindowPlacement {
    bool valid = false;  // false until a placement was read or captured
    int32_t x = 0;       // top-left corner of the normal rectangle
    int32_t y = 0;
    int32_t w = 0;  // size of the normal rectangle
    int32_t h = 0;
    bool maximized = true;
    int32_t max_x = 0;  // top-left corner of the window when last maximised
    int32_t max_y = 0;
    bool operator==(const WindowPlacement&) const = default;
};

// The window as the windowing system shows it at a save.
struct WindowState {
    bool shown = false;        // the system gave a placement at all
    bool full_screen = false;  // the player's own full-screen mode was on
    bool minimized = false;
    bool zoomed = false;  // maximised
    int32_t x = 0;        // the normal rectangle
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    int32_t max_x = 0;  // the window's top-left corner; only when zoomed, else 0
    int32_t max_y = 0;
    bool operator==(const WindowState&) const = default;
};

// `window`: valid only when it is an object holding the integers x, y, w, h,
// max_x, max_y and the bool maximized, with the corners within -32767..32767
// and the size within 320..32768. Otherwise not valid, maximised.
WindowPlacement ReadWindowPlacement(const nlohmann::json& settings);
void WriteWindowPlacement(nlohmann::json& settings, const WindowPlacement& placement);

// The placement to save after a capture. A capture without a placement, of a
// minimised window or of the player's full screen keeps the last saved one:
// none of these is a place to come back to. Otherwise the maximised state and
// corner come from the capture, and the normal rectangle too when it is at
// least 320 by 320; else the last saved rectangle when valid, else 1280 by 720
// at the maximised corner.
WindowPlacement MergeWindowPlacement(const WindowState& captured, const WindowPlacement& last_saved);

// The last saved placement of this run: read at start, replaced at each save.
// Main thread only.
WindowPlacement& LastSavedWindowPlacement();
