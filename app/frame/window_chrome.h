#pragma once
// The main window's own chrome in the running player: the title bar with its
// menus and window buttons, the window's edges and title strip, and the panels
// around full screen (hidden, or sliding in at their edges when called).
#include <cstdint>

#include "ui/shell/window_frame.h"
#include "app/layout/panel_auto_hide.h"

struct PlayerLoop;

struct WindowChromeState {
    WindowFrameState frame;
    float bar_height = 0.0f;  // this frame's title bar; 0 in full screen
    FullScreenPanels panels;
    int32_t test_ticks = 0;             // the full-screen test hook's count
};

// Interface frame, first of the windows: draws the title bar outside full
// screen, carries out its choices, runs the window edges, and leaves the
// viewport's work area below the bar.
void DrawWindowChrome(PlayerLoop& loop, bool full_screen);
// A menu entry chosen elsewhere (the viewport's menu) carried out as the bar's.
struct MenuChoice;
void CarryOutMenuChoice(PlayerLoop& loop, const MenuChoice& choice);

// The left panel this frame: the viewer's column (0 in full screen or when the
// panel is closed) and how far the panel is out (1 in place, 0 hidden).
struct LeftPanelPlace {
    float column = 0.0f;
    float panel_width = 0.0f;
    float reveal = 1.0f;
};
LeftPanelPlace PlaceLeftPanel(const PlayerLoop& loop, float full_width, bool full_screen);
