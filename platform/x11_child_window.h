#pragma once
// Bringing forward, or fitting to the screen, a window of this process or of
// a program it started (a zenity picker), found by its title's start among
// the display's top-level windows and by the process that owns it
// (_NET_WM_PID).
#include <string>

// True when such a window was found and raised (restored when minimized,
// focused, put on top). False without a display or a matching window.
bool RaiseOwnWindowTitled(const std::string& title_prefix);

// Keeps such a window inside the screen it opens on: made no larger than
// the screen and moved in where it reaches past an edge. A file chooser
// keeps the size it last had, and with no window manager to fit it, that
// can be taller than a 1280x720 screen with its buttons below the edge.
// True once such a window was found (fitted, or already inside).
bool FitOwnWindowTitledToScreen(const std::string& title_prefix);
