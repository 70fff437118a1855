#pragma once
// At the Essential interface level the three docked windows "Media & Session",
// "Inspector & Tools" and "Timeline & Version Board" show the reduced review
// panels instead of their full tools. Each window's drawing calls
// DrawEssentialDockedPanel first and stops when it answers true.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <imgui.h>

#include "model/item_rect.h"
#include "playback/player_context.h"

// The header strip a docked window draws itself (tab bar hidden, a skinned
// theme), in screen pixels.
struct DockedHeaderRect {
    float min_x = 0.0f;
    float min_y = 0.0f;
    float max_x = 0.0f;
    float max_y = 0.0f;
};

// What the dispatcher needs of the panels it stands for and of the window
// layout; all set by the application at start. An empty panel hook draws
// nothing (the window still counts as drawn at the Essential level).
struct EssentialDockedPanelHooks {
    std::function<void(PlayerContext&)> draw_shots;       // panel 0
    std::function<void(PlayerContext&)> draw_inspector;   // panel 1
    std::function<void(PlayerContext&)> draw_transport;   // panel 2
    // The header of the current window when it draws its own; empty or
    // nullopt when it does not.
    std::function<std::optional<DockedHeaderRect>()> own_header;
    // The panel menu button in the header: title, right edge, top, height.
    std::function<void(const std::string& title, float right, float top, float height)> draw_panel_menu_button;
    std::function<void()> draw_panel_menu;
    // The inspector's Export button as drawn in the previous frame.
    std::function<ItemRect()> last_export_rect;
    std::function<float()> interface_scale;
};

void SetEssentialDockedPanelHooks(EssentialDockedPanelHooks hooks);

// True when the current interface window is the docked window of `panel`
// (0 to 8; a larger index stands for panel 0): its name is the panel's title,
// or its id is that of the title (also written as a "###" identity behind a
// short label).
bool IsPanelDockedWindow(int32_t panel);

// Where the panel menu button's right edge goes: the header's right edge, or
// for the inspector left of its Export button when that button, as last
// drawn, overlaps the header vertically.
float EssentialPanelMenuRight(int32_t panel, const DockedHeaderRect& header, const ItemRect& export_rect,
                              float scale);

// Draws the Essential content of `panel` in the current window; true when it
// did (the caller then skips its own drawing). False outside the Essential
// level, in another window, and for panels other than 0, 1 and 2.
bool DrawEssentialDockedPanel(int32_t panel, PlayerContext& context);
