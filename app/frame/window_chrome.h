#pragma once
// The main window's own chrome in the running player: the title bar with its
// menus and window buttons, the window's edges and title strip, and the left
// panel around full screen (hidden, or sliding in at the edge when auto-hide
// is on).
#include <cstdint>

#include "app/frame/window_frame.h"

struct PlayerLoop;

struct WindowChromeState {
    WindowFrameState frame;
    float bar_height = 0.0f;  // this frame's title bar; 0 in full screen
    bool auto_hide_panels = true;
    bool media_panel_closed = false;
    bool saved_media_panel_closed = false;  // when full screen was entered
    bool previous_full_screen = false;
    double full_screen_since = 0.0;  // interface clock
    float left_reveal = 0.0f;        // the left panel's slide in full screen
    int32_t test_ticks = 0;          // the full-screen test hook's count
};

// Interface frame, first of the windows: draws the title bar outside full
// screen, carries out its choices, runs the window edges, and leaves the
// viewport's work area below the bar.
void DrawWindowChrome(PlayerLoop& loop, bool full_screen);

// The left panel this frame: the viewer's column (0 in full screen or when the
// panel is closed) and how far the panel is out (1 in place, 0 hidden).
struct LeftPanelPlace {
    float column = 0.0f;
    float panel_width = 0.0f;
    float reveal = 1.0f;
};
LeftPanelPlace PlaceLeftPanel(PlayerLoop& loop, float full_width, bool full_screen);
