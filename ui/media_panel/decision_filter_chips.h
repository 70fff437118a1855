#pragma once
// The decision pieces of the playlist panel: the filter chips beside the
// search field (All, Pending, Not Approved, Approved) with the shown-count
// text, and the decision pill of a row. Pure views: they draw and report
// where; the panel filters and opens the pill's menu.
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include <imgui.h>

#include "playlist/decision_counts.h"
#include "ui/media_panel/media_panel_hooks.h"

// "all", "pending", "not_approved", "approved"; "all" for any other value.
const char* DecisionFilterWord(int32_t filter);

// Shown while a filter is chosen, or once two of the three decisions have rows.
bool ShowDecisionFilterChips(const DecisionCountsRecord& counts, int32_t filter);

// round(2 round(10 s) + the label at round(12 s)), in filter order.
std::array<float, 4> DecisionFilterChipWidths(float scale);
// How much of that width a chip may give up to keep the chips on one line:
// its margins down to round(4 s) each, the label centred in what is left.
float DecisionFilterChipGive(float scale);

// "N of T shown".
std::string ShownCountText(int32_t shown, int32_t total);
// Its width at the chips' font size.
float ShownCountWidth(int32_t shown, int32_t total, float scale);

// Draws the chips and the count where the search row placed them, reserves
// the lines they wrapped onto, and reports the clicked chip.
MediaPanelChipsResult DrawDecisionFilterChips(const MediaPanelChipsFacts& facts);

// One decision pill filling min..max: the decision's fill (a status outside
// 0..2 as Pending), its icon, label and a drop-down chevron in its ink.
void DrawDecisionPill(ImDrawList* draw_list, ImVec2 min, ImVec2 max, int32_t decision, bool outline, ImFont* font,
                      float font_size, float scale);

// A tag pill: a capsule sized to its text at 0.82 of the current font size,
// with a status icon before the text when `icon` is 0 or more. Its size.
ImVec2 TagPillSize(const std::string& text, float scale, int32_t icon);
// Draws it from `top_left` and answers the rectangle it covers (min, max).
std::pair<ImVec2, ImVec2> DrawTagPill(ImDrawList* draw_list, ImVec2 top_left, const std::string& text, uint32_t fill,
                                      uint32_t ink, float scale, int32_t icon);
