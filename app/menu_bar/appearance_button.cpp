/*
 * Keeps the one record of the title bar's appearance button and turns it into JSON for the
 * interface snapshot. The menu bar fills the record through AppearanceButton() while drawing, and
 * AppearanceButtonSnapshot only reads it later, so the answer describes the last drawn frame and
 * not the current settings. A record that is too old gives null instead of outdated places.
 */
#include "app/menu_bar/appearance_button.h"

#include "ui/shell/window_frame.h"

#include <nlohmann/json.hpp>

#include "platform/main_thread.h"
#include "ui/shell/snapshot_records.h"
#include "ui/theme_names.h"

namespace {

using nlohmann::json;

json AppearanceRectJson(const AppearanceRect& r) {
    // A rectangle that was never drawn becomes null, so a reader cannot take it for a real one at
    // 0, 0.
    return r.valid ? json::array({r.x0, r.y0, r.x1, r.y1}) : json(nullptr);
}

json PopoverJson(const AppearanceButtonState& state) {
    json levels = json::array();
    for (int32_t level = 0; level < 2; ++level)
        levels.push_back({{"level", level == 0 ? "essential" : "complete"},
                          {"rect", AppearanceRectJson(state.levels[level])},
                          {"lit", state.interface_level == level}});
    json themes = json::array();
    for (std::size_t i = 0; i < state.themes.size(); ++i) {
        // Id 0 marks an unused slot: the bar zeroes all four ids before it enters the offered
        // themes, so with three themes the fourth slot is skipped here.
        if (state.theme_ids[i] == 0) continue;
        themes.push_back({{"theme", ThemeConfigName(state.theme_ids[i])},
                          {"rect", AppearanceRectJson(state.themes[i])},
                          {"ticked", state.theme_ids[i] == state.chosen_theme}});
    }
    return {{"rect", AppearanceRectJson(state.popover)},
            {"focus", 0},
            {"levels", levels},
            {"hint", state.interface_level == 1 ? "Every panel and tool."
                                                : "The picture, the session and what a review needs."},
            {"themes", themes}};
}

}  // namespace

AppearanceButtonState& AppearanceButton() {
    static AppearanceButtonState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

json ClassicModeButtonSnapshot() { return nullptr; }

json AppearanceButtonSnapshot(int32_t frame) {
    const AppearanceButtonState& state = AppearanceButton();
    if (!DrawnThisOrLastFrame(frame, state.frame)) return nullptr;
    // Left edge of the strip kept for the window buttons, in the same screen coordinates as the
    // rectangles. With bar_left 100, bar_width 1000 and a reserve of 130 it is 970, and a button
    // ending at 960 has a margin of 10.
    const float zone_x0 = state.bar_left + state.bar_width - static_cast<float>(WindowButtonsReserve());
    return {{"form", "theme"},
            {"label", state.label},
            {"rect", AppearanceRectJson(state.button)},
            {"window_buttons", {zone_x0, state.bar_left + state.bar_width}},
            {"margin_to_window_buttons", state.button.valid ? zone_x0 - state.button.x1 : 0.0f},
            {"hovered", state.hovered},
            {"tooltip", state.tooltip},
            {"popover", state.popover_open ? PopoverJson(state) : json(nullptr)}};
}
