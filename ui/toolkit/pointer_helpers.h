#pragma once
// Pointer tests of the interface, the reset of the active text field, hiding
// the windows at shutdown and the pointer position fed to the window library
// while automation drives a synthetic pointer.
#include <cstdint>

#include <imgui.h>

struct GLFWwindow;

struct ScreenPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// The bounding rectangle of all monitors (right and bottom exclusive).
struct VirtualScreen {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};


// Clears an active text field and releases the text-edit buffer, so that a
// screen that resets itself keeps no stale edit. Nothing without a context.
void DropImGuiActiveItem();


// (x, y) clamped into the screen: a coordinate that is infinite or not a
// number becomes the screen's centre on that axis; then clamped to
// [left, right - 1] / [top, bottom - 1] and rounded.
ScreenPoint ClampIntoVirtualScreen(const VirtualScreen& screen, double x, double y);

// The bounding rectangle of the connected monitors; empty when none is known.
VirtualScreen CurrentVirtualScreen();

// With `synthetic` off, the cursor's screen position over `window` (the
// current context's window when null); on, (x, y) clamped into the virtual
// screen.
ScreenPoint MouseScreenPoint(GLFWwindow* window, bool synthetic, double x, double y);

