#pragma once
// A key drawn as a key: its name on a recessed tile with an outline, so a
// "1" beside "Not Approved" reads as the key that sets it, never as a count.
#include <cstdint>
#include <string>

#include <imgui.h>

#include "playback/panels/session_ui_rect.h"

struct KeyCapMetrics {
    float font_size = 0.0f;
    float pad = 0.0f;  // left and right of the name; half of it above and below
    float rounding = 0.0f;
    float outline = 1.0f;
};

// The metrics for text of `font_size` at interface scale `s`.
KeyCapMetrics KeyCapMetricsFor(float font_size, float s);

// The cap's width: the name's width and a pad each side, rounded.
float KeyCapWidth(const std::string& key, const KeyCapMetrics& metrics);

// Draws the cap whose name starts at `text_at`, all in `ink` (the tile in a
// faint wash of it); gives the cap's rectangle.
SessionUiRect DrawKeyCap(ImDrawList* list, ImVec2 text_at, const std::string& key, uint32_t ink,
                         const KeyCapMetrics& metrics);

// One line of a tooltip: `before`, the key in its cap, `after` (each may be
// empty), at the tooltip's text size and ink. Call between BeginTooltip and
// EndTooltip; gives the cap's rectangle, not drawn for an empty key.
SessionUiRect TooltipLineWithKeyCap(const std::string& before, const std::string& key, const std::string& after,
                                    float s);
