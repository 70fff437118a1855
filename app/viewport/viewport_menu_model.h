#pragma once
// The viewport's right-click menu as plain data: transport, export, zoom,
// flips and turns, layers, channels, the playlist and versions, compare,
// full screen, the laser, the file browser and terminal, clearing the
// playlist and help. Built anew each frame while the menu is open.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/menu_bar/model/main_menu_model.h"

struct ViewportMenuFacts {
    bool playing = false;
    bool has_media = false;
    bool compare_on = false;
    bool full_screen = false;
    bool flip_h = false, flip_v = false;
    int32_t rotation = 0;  // quarter turns
    int32_t channel_a = 0, channel_b = 0;
    std::string channel_label;                    // the A/B channel note; "" for none
    std::vector<std::string> layers_a, layers_b;  // fewer than two: a single "Beauty"
    int32_t layer_a = 0, layer_b = 0;
    bool watermark_shown = false;
    int32_t watermark_mode = 1;  // 0 fixed, 1 floating, 2 tiled
    int32_t watermark_cell = 6;
    std::vector<std::string> rows;  // display names in row order
    int32_t current_row = -1;
    std::function<std::vector<MenuEntry>()> versions;  // null: no "Versions" submenu
    std::function<void()> draw_laser;                  // the "Laser Pointer" submenu's body
    // A command's keys; "" when it has none. Null: no shortcuts.
    std::function<std::string(int32_t command)> shortcut;
    std::string full_screen_keys;  // "Toggle Fullscreen", skipping Escape outside full screen
};

std::vector<MenuEntry> BuildViewportMenu(const ViewportMenuFacts& facts);

// The channel menu checks each mode that either track shows.
bool IsChannelModeChecked(int32_t mode, int32_t track_a_mode, int32_t track_b_mode);

// The full-screen banner: what a drawing tool, the laser or a grade drag
// mode asks the user, else how to reach the panels. `alert`: the alert colour.
struct ModeBanner {
    std::string text;
    bool alert = false;
};
struct GradeDragFlags {
    bool exposure = false, gamma = false, contrast = false, brightness = false;
};
ModeBanner ModeBannerText(int32_t tool, const GradeDragFlags& drag,
                          const std::function<std::string(int32_t command)>& shortcut);
// The windowed player's banner on the info line: the grade drag modes come
// first there (the drag is what the pointer does now), then a drawing tool,
// then the laser; empty text when none applies.
ModeBanner InfoLineBannerText(int32_t tool, const GradeDragFlags& drag);
// The banner of a channel view (0 RGBA, 1 red ... 5 luminance) so that a
// picture shown as one channel is never taken for the picture itself:
// "Channel: Red", or per track while comparing ("Channel: Red on A, RGBA on
// B"); empty text when every track shown is in RGBA. In the alert colour.
ModeBanner ChannelViewBannerText(int32_t channel_a, int32_t channel_b, bool compare_on);
