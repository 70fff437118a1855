#pragma once
// Bringing forward a window of this process or of a program it started
// (a zenity picker), found by its title's start among the display's
// top-level windows and by the process that owns it (_NET_WM_PID).
#include <string>

// True when such a window was found and raised (restored when minimized,
// focused, put on top). False without a display or a matching window.
bool RaiseOwnWindowTitled(const std::string& title_prefix);
