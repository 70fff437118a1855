#pragma once
// The viewport's right-click menu ("ViewportContextMenu"), the question
// before it clears the playlist, and the full-screen mode banner.
#include <cstdint>
#include <functional>

#include <nlohmann/json_fwd.hpp>

#include "app/menu_bar/model/main_menu_model.h"

struct KeyboardCommandState;
struct MainLoopState;
struct PlaybackToolbarOutput;

// What the menu reads and changes of the running player. Its toolbar entries
// and its row switch reach the whole player, so the loop carries them out.
struct ViewportMenuInputs {
    MainLoopState& state;
    bool full_screen;
    std::function<void(const PlaybackToolbarOutput&)> apply_toolbar;
    std::function<void(int32_t)> load_row;
};

// Inside the viewport window, before the picture takes the pointer: a right
// click (not a drag, not on the A/B divider) opens the menu; the open menu
// is drawn and its choice carried out. An entry of the main menu's that the
// viewport does not carry out itself is returned, for the title bar's code.
MenuChoice RunViewportMenu(const ViewportMenuInputs& parts, bool divider_has_pointer);
// Every frame in the viewport window: the banner over the picture while in
// full screen outside presentation mode.
void DrawModeBanner(const MainLoopState& state, const KeyboardCommandState& keys, bool full_screen);
// For "status": whether the menu is open, its items' places, and the
// question before clearing.
nlohmann::json ViewportMenuJson();
