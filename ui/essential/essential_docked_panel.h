#pragma once
// At the Essential interface level the three docked windows "Media & Session",
// "Inspector & Tools" and "Timeline & Version Board" show the reduced review
// panels instead of their full tools. Each window's drawing calls
// DrawEssentialDockedPanel first and stops when it answers true.
#include <cstdint>
#include <functional>

#include <imgui.h>

#include "playback/panels/player_context.h"

// What the dispatcher needs of the panels it stands for and of the window
// layout; all set by the application at start. An empty panel hook draws
// nothing (the window still counts as drawn at the Essential level).
struct EssentialDockedPanelHooks {
    std::function<void(PlayerContext&)> draw_shots;      // panel 0
    std::function<void(PlayerContext&)> draw_inspector;  // panel 1
    std::function<void(PlayerContext&)> draw_transport;  // panel 2
};

void SetEssentialDockedPanelHooks(EssentialDockedPanelHooks hooks);

// True when the current interface window is the docked window of `panel`
// (0 to 8; a larger index stands for panel 0): its name is the panel's title,
// or its id is that of the title (also written as a "###" identity behind a
// short label).
bool IsPanelDockedWindow(int32_t panel);

// Draws the Essential content of `panel` in the current window; true when it
// did (the caller then skips its own drawing; each window draws its own
// panel menu after it). False outside the Essential
// level, in another window, and for panels other than 0, 1 and 2.
bool DrawEssentialDockedPanel(int32_t panel, PlayerContext& context);
