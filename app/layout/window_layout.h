#pragma once
// The window layout in the running player: the views kept in the layout
// text, opening the copies of panels, the Window menu's
// copies, terminal and layouts entries, the layout waiting to be applied and
// the layout file kept through a temporary file. Main thread.
#include <functional>
#include <string>
#include <vector>

#include "app/menu_bar/model/main_menu_model.h"
#include "ui/layout/panel_table.h"

struct FullScreenPanels;
struct MainLoopState;

// At start, before the first frame: the views hooks, which keep and restore
// which of `panels` are closed, then the layout file at `layout_path` (the
// start-up's; empty: none is read).
void ConnectWindowLayout(FullScreenPanels& panels, const std::string& layout_path);

// Before the interface frame begins: the user's layout kept aside while the
// panels auto-hide (full screen, or the setting in the window), and a layout
// waiting from a menu or a dialog.
void KeepLayoutDuringAutoHide(bool auto_hide);
// After the frame: the layout file is rewritten when the interface asks,
// never while full screen holds the layout aside.
void KeepLayoutFile(const std::string& layout_path);

// Window › Versions at the Essential level: a copy of the timeline that
// opens on its Version Board tab. The number, 0 when refused.
int32_t OpenVersionBoardCopy(float ui_scale);

// The Window menu from "New Window" on: the entries the menu bar draws.
std::vector<MenuEntry> DrawWindowMenuCopiesAndLayouts(MainLoopState& state, FullScreenPanels& panels);
// The same entries for a given A/B state, "Layouts" drawing `draw_layouts`.
std::vector<MenuEntry> WindowMenuCopiesAndLayouts(bool ab_compare_on, const std::function<void()>& draw_layouts);
// Carries out a choice of those entries; false for any other choice.
bool CarryOutWindowLayoutChoice(MainLoopState& state, const MenuChoice& choice);

// "Reset Layout (Factory Default)" and "reset-layout"; the timeline shown
// again keeps `playhead` in view.
void ResetLayoutToFactory(FullScreenPanels& panels, int32_t playhead);
