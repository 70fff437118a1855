#pragma once
// Panel windows held by the dock tree and the header row of those that draw
// their own: a docked panel without the library's title bar shows its themed
// tab bar in the title row's place, with the panel menu and its header
// buttons at the row's right end. Main thread, within a frame.
#include <cstdint>
#include <string>

#include "ui/layout/dock_tree.h"

struct ImGuiWindow;

// The panel name a window is begun under (the part after "###" when there is one).
std::string PanelNameOfWindow(const ImGuiWindow* window);

// The tree places the window in one of its leaves this frame.
bool IsInDockSpace(const ImGuiWindow* window);
// Docked, and the window has no title bar of the library's: its header row is its own.
bool HasOwnHeader(const ImGuiWindow* window);
// No panel of this build keeps the library's look while docked, so this is
// `HasOwnHeader`; the name marks the callers that place header buttons.
bool IsDockedWindowWithOwnHeader(const ImGuiWindow* window);
// The header row: the window's inner width, from round(6 s) below its top,
// one tab row high.
PanelRect DockedWindowHeaderRect(const ImGuiWindow* window, float font_size, float scale);
// How many windows share its leaf (0 when not docked).
int32_t WindowsInDockNode(const ImGuiWindow* window);
