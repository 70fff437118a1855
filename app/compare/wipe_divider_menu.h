#pragma once
// The compare menus: the A/B wipe divider's right-click menu ("Swipe Comparison"): loading or
// replacing track B's clip or folder, the four split directions, a custom
// angle, and the frame lock of each track ("Reference / Frame Lock"). Also
// the wipe line switch that View > A/B Wipe Line turns. Main thread.
class RAMCache;
struct ClipFacts;
struct MainLoopState;

// The true difference of the wipe view with its "Difference Gain" submenu,
// inside an open menu; both disabled while compare is off.
void DrawDifferenceControl(MainLoopState& state);

// Whether the divider is shown and handled in the wipe view (on at start).
bool WipeLineShown();
void SetWipeLineShown(bool shown);

// Opens the menu at the pointer; it is drawn by DrawWipeDividerMenu.
void OpenWipeDividerMenu();

// Inside the viewer window, every frame of the wipe view. The frame locks
// are set in `cache` (none without one).
void DrawWipeDividerMenu(MainLoopState& state, const ClipFacts& facts, RAMCache* cache);

// The toolbar A/B control's right-click menu ("ABMenu"), reachable while
// compare is on: the difference displays, loading version B, the wipe
// directions, a custom angle, "Show Wipe Line", "Align Start Frames" and the
// frame locks. Opened and drawn from the toolbar's window.
void OpenToolbarAbMenu();
void DrawToolbarAbMenu(MainLoopState& state, const ClipFacts& facts, RAMCache* cache);
