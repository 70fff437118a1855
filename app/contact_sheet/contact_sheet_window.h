#pragma once
// The "Contact Sheet 2D" window: the contact sheet's canvas in a panel of its
// own, a tab of the timeline's place in the dock tree. Shown from the Window
// menu, it first floats near the top left of the work area so that it is
// seen at once; its panel menu docks, enlarges or closes it. Main thread.
#include <cstdint>
#include <functional>

#include <nlohmann/json_fwd.hpp>

struct ContactSheetPlayer;

// Shown at the interface level in force.
bool ContactSheetWindowShown();
// The window's open flag, whatever the level.
bool ContactSheetWindowFlag();
// The Window menu's item.
void ToggleContactSheetWindow();
// Shows or hides the window; shown, it floats for its first frame.
void ShowContactSheetWindow(bool shown);
// A script's "open": at the Essential level showing the window also allows it there.
void OpenContactSheetWindow(bool shown);
// A script's size in pixels: the window floats 20 pixels from the work
// area's top left at that size, held over the next 3 frames.
void SizeContactSheetWindow(float width, float height);
// A layout that brings the window back keeps the place its tree gives it.
void KeepContactSheetWindowPlace();
// Whether the dock tree gives it room this frame.
bool ContactSheetWindowWanted(bool full_screen);
// Each interface frame, after the dock tree was laid out; `panel_menu` runs
// the window's panel menu (dock, enlarge, close) inside it.
void DrawContactSheetWindow(const ContactSheetPlayer& player, bool full_screen,
                            const std::function<void()>& panel_menu);
// "shown", "rect" ([x0, y0, x1, y1] of the last drawing, null when not drawn lately).
nlohmann::json ContactSheetWindowJson();
