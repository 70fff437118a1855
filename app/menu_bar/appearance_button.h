#pragma once
// Where the title bar's appearance button (the theme button, which opens the
// interface level and theme choices) was drawn, for the interface snapshot's
// "view_control". The bar's drawing writes the record every frame it draws.
// Main thread.
#include <array>
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct AppearanceRect {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    bool valid = false;
};

struct AppearanceButtonState {
    std::string label;
    std::string tooltip;
    bool hovered = false;
    bool popover_open = false;
    AppearanceRect button;
    AppearanceRect popover;
    std::array<AppearanceRect, 2> levels{};  // Essential, Complete
    std::array<AppearanceRect, 4> themes{};  // in offered order
    std::array<int32_t, 4> theme_ids{};
    int32_t interface_level = 1;
    int32_t chosen_theme = 1;
    int32_t frame = -1;  // the last frame that drew the button
    float bar_left = 0.0f;
    float bar_width = 0.0f;
};

AppearanceButtonState& AppearanceButton();

// Null unless the button was drawn in `frame` or the frame before.
nlohmann::json AppearanceButtonSnapshot(int32_t frame);
// "classique_mode_button": this player has no such button, so always null.
nlohmann::json ClassicModeButtonSnapshot();
