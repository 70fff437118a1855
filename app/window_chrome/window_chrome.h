#pragma once
// The main window's own chrome in the running player: the title bar with its
// menus and window buttons, the window's edges and title strip, and the panels
// around full screen (hidden, or sliding in at their edges when called).
#include <cstdint>
#include <functional>
#include <vector>

#include "app/panel_chrome/window_chrome_state.h"

struct ClipFacts;
struct GLFWwindow;
struct KeyboardCommandState;
struct MainLoopState;
struct MediaDialogContext;
struct MenuChoice;
struct MenuEntry;

// What the chrome reads and changes of the running player. The menu's choices
// and the Window menu's copies and layouts reach the whole player, so the
// loop carries them out.
struct WindowChromeInputs {
    WindowChromeState& chrome;
    MainLoopState& state;
    const KeyboardCommandState& keys;
    const ClipFacts& facts;
    GLFWwindow* window;
    const MediaDialogContext& dialogs;
    std::function<void(const MenuChoice&)> carry_out_choice;
    std::function<std::vector<MenuEntry>()> window_copies_and_layouts;
};

// Interface frame, first of the windows: draws the title bar outside full
// screen, carries out its choices, runs the window edges, and leaves the
// viewport's work area below the bar.
void DrawWindowChrome(const WindowChromeInputs& parts, bool full_screen);
