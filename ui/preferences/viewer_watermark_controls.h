#pragma once
// Every setting of the viewer watermark on the Preferences working copy: the
// overlay switch, content, logo picture, position, size, tile layout,
// legibility and the named presets. Hosted by the Preferences window (card
// layout: greyed while the overlay is off, the position as a 3 by 3 picker)
// and by the Preferences tabs and the "Watermark Settings" window (list
// layout: only the switch while off, the position as combos). Main thread.
#include <array>
#include <functional>
#include <string>

#include "settings/preference_values.h"
#include "settings/watermark_preset_actions.h"

// What lives between frames: the edit buffers and the presets block.
struct ViewerWatermarkControlsState {
    std::array<char, 128> label{};
    std::string label_filled_from;
    bool label_filled = false;
    std::string label_shown;  // what the custom label's field shows: cut with "…" when it does not fit
    std::array<char, 64> preset_name{};
    std::string preset_name_shown;  // what the preset name's field shows
    std::string presets_shown;      // what the presets box shows of the chosen one
    std::string image_path_shown;   // what the logo's path line shows: its folders cut first
    WatermarkPresetBlock presets;
};

// Asked of the host: the Browse button wants a logo picture chosen.
struct ViewerWatermarkControlsActions {
    bool browse_logo = false;
};

struct ViewerWatermarkControlsContext {
    ViewerWatermarkControlsState& state;
    float scale = 1.0f;
    // Called after each labelled control is drawn (the host's search marks
    // and listings); may be empty.
    std::function<void(const char* label)> mark;
    // In the card layout, called where a new group of controls begins (its
    // title given), so the host stands each group on a card of its own; a
    // line parts the groups when empty.
    std::function<void(const char* title)> section;
};

// True when any control changed a value (preset actions included).
bool DrawViewerWatermarkPreferences(PreferenceValues& values, ViewerWatermarkControlsContext& context,
                                    ViewerWatermarkControlsActions& actions, bool card_layout);
// The tile layout, legibility and presets; called at the end of the above.
bool DrawViewerWatermarkLayoutAndPresets(PreferenceValues& values, ViewerWatermarkControlsContext& context,
                                         bool card_layout);
