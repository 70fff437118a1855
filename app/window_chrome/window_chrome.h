#pragma once
// The main window's own chrome in the running player: the title bar with its
// menus and window buttons, the window's edges and title strip, and the panels
// around full screen (hidden, or sliding in at their edges when called).
#include <cstdint>

#include "app/panel_chrome/window_chrome_state.h"

struct PlayerLoop;

// Interface frame, first of the windows: draws the title bar outside full
// screen, carries out its choices, runs the window edges, and leaves the
// viewport's work area below the bar.
void DrawWindowChrome(PlayerLoop& loop, bool full_screen);
