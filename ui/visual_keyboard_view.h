#pragma once
// The "Visual Keyboard" tab of the Keyboard Mapping window: the keyboard in
// the user's layout, keys that run a command under the ticked modifiers in
// colour, a hover that says what a key does, and a click that offers every
// command for the key. Main thread, inside the window.
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "foundation/key_binding.h"

struct VisualKeyboardState {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    int32_t picked_key = 0;    // the delivered key the assign popup is for
    bool open_assign = false;  // the assign popup is owed an answer
    // As drawn this frame, for a script's listing.
    bool drawn = false;
    bool iso = false;
    bool top_row = false;
    bool assign_shown = false;
    float unit = 0.0f;
    std::map<int32_t, std::array<float, 4>> key_rects;  // physical key: the (upper) rectangle
    std::map<std::string, std::array<float, 4>> controls;
};

struct VisualKeyboardRequests {
    int32_t assign_command = -1;  // give `chord` to this command's first chord
    bool unbind = false;          // clear every binding equal to `chord`
    KeyBinding chord;
    bool row_setting_changed = false;
};

// Draws the tab's content. `row_setting` is the stored F13-F24 choice (0
// auto, 1 shown, 2 hidden) and is changed by the box; `pending_key` is the
// key of a chord still being settled (it forces the top row).
void DrawVisualKeyboard(VisualKeyboardState& state, int32_t& row_setting, int32_t pending_key, float ui_scale,
                        VisualKeyboardRequests& requests);
