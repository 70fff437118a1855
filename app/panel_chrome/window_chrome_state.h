#pragma once
// The main window's chrome as a tick keeps it: the window's edges and title
// strip, this frame's title bar height and the panels around full screen.
// Kept apart from the chrome's drawing so the panels, which read their
// slides here, need not see the title bar and its menus.
#include <cstdint>

#include "ui/shell/window_frame.h"
#include "app/panel_chrome/panel_auto_hide.h"

struct WindowChromeState {
    WindowFrameState frame;
    float bar_height = 0.0f;  // this frame's title bar; 0 in full screen
    FullScreenPanels panels;
    int32_t test_ticks = 0;  // the full-screen test hook's count
};
