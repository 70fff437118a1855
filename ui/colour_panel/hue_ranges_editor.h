#pragma once
// The hue-range editor: a combo picks "Global" or one of the six ranges,
// Reset and Reset All put them back to neutral, three rows set hue,
// saturation and lightness, and two strips show the hue circle before and
// after. It edits the ranges it is given in place; the global hue and
// saturation are only reported (the caller writes them). Interface thread.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "colour/scopes/scope_geometry.h"
#include "model/hue_ranges.h"

inline constexpr int32_t kHueStripSamples = 91;

struct HueRangesEditorState {
    int32_t item = -1;  // -1 "Global", 0..5 the ranges
};

struct HueRangesEditorContext {
    float scale = 1.0f;
    float width = 0.0f;  // not above 0: the available width
    bool enabled = true;
    bool show_global_hue_saturation = false;
    bool draw_strips = true;
    bool classic_theme = false;
    float global_hue = 0.0f, global_saturation = 1.0f;
};

struct HueRangesEditorResult {
    bool ranges_changed = false;
    bool hue_edited = false, saturation_edited = false;
    float hue = 0.0f, saturation = 1.0f;
    bool reset_pressed = false;
    ScopeRect combo, reset, reset_all, before, after;
    std::array<ScopeRect, 3> rows{};  // hue, saturation, lightness
    // While the selector's list is open, its entries as drawn: item -1
    // ("Global") first, then each range, and whether each is changed.
    struct ListEntry {
        int32_t item = -1;
        ScopeRect rect;
        bool changed = false;
    };
    std::vector<ListEntry> list;
    std::array<uint32_t, kHueStripSamples> before_colours{}, after_colours{};
    std::string tooltip;  // the last tooltip shown
};

HueRangesEditorResult DrawHueRangesEditor(HueRanges& ranges, HueRangesEditorState& state,
                                          const HueRangesEditorContext& context);

// The colour stops under a row's slider (0 hue, 1 saturation, 2 lightness)
// for item -1 ("Global") or a range.
std::vector<uint32_t> HueRangeSliderGradient(int32_t row, int32_t item);

// The 91 samples of the hue circle (d / 90 of a turn, full saturation and
// value), before any change or after the global hue and saturation and the
// ranges, as opaque packed colours.
std::array<uint32_t, kHueStripSamples> HueStripColours(const HueRanges& ranges, float hue, float saturation,
                                                       bool after);
