#pragma once
// The main window's top row: the brand mark, the menus, the centred title,
// the level switch, the interface and theme button and the minimise, maximise/restore and close buttons. A
// pure view: it draws the model and reports what was chosen.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/item_rect.h"

#include "app/menu_bar/model/main_menu_model.h"
#include "ui/level_switch.h"

struct MainMenuBarModel {
    std::vector<MenuColumn> menus;
    std::string title;
    float scale = 1.0f;
    bool maximised = false;
    int32_t chosen_theme = 1;       // the theme the user chose (3: follow the system)
    int32_t applied_theme = 1;      // the theme in use
    int32_t interface_level = 1;    // 0 Essential, 1 Complete
    std::string level_toggle_keys;  // for the level switch's tooltip
};

// An item of the bar drawn this frame: where, its check, and whether it could be chosen.
struct DrawnMenuItem {
    ItemRect rect;
    bool checked = false;
    bool enabled = true;
};

struct MainMenuBarOutput {
    MenuChoice choice;
    bool minimise = false;
    bool maximise_or_restore = false;
    bool close = false;
    int32_t theme = 0;               // a theme chosen in the theme button's menu; 0 none
    int32_t level = -1;              // a level chosen on the level switch or the theme button's menu; -1 none
    LevelSwitchResult level_switch;  // where the switch was drawn
    float height = 0.0f;
    std::string title_shown;  // the title as drawn; empty when it had no room
    // Where the menu titles and the items of the open menu were drawn, by label.
    std::map<std::string, ItemRect> drawn_rects;
    // The same items with their checks (the menu titles among them).
    std::map<std::string, DrawnMenuItem> drawn_items;
    // Where the window buttons were drawn: "minimise", "maximise" and "close".
    std::map<std::string, ItemRect> window_buttons;
};

// The width the right-hand window buttons take (three of 40 and a margin).
inline constexpr float kWindowButtonsReserve = 130.0f;

// Draws the bar; call once per interface frame, before the other windows
// are placed (they go below it).
MainMenuBarOutput DrawMainMenuBar(const MainMenuBarModel& model);
// The entries of an open menu or popup, drawn as the bar's menus draw theirs.
// `drawn`, when given, receives each item's place by its label.
MenuChoice DrawMenuEntries(const std::vector<MenuEntry>& entries, std::map<std::string, ItemRect>* drawn = nullptr);
