#pragma once
// The review-decision badges of the media panel: the upper-case caption
// ("PENDING", "APPROVED", "NOT APPROVED") on its tinted fill with the
// decision's icon, its measures, and the icon-and-label pair of the contact
// sheet. Each drawing routine draws into a draw list (none: measure only) and
// returns where it put things, so callers and tests read the geometry.
#include <array>
#include <cstdint>
#include <string_view>

#include <imgui.h>

// A decision's caption and its palette slots; decisions other than 0
// (pending), 1 (approved) and 2 (not approved) have an empty caption and
// draw nothing.
struct DecisionCaption {
    std::string_view text;
    int ink_slot = 41;
    int fill_slot = 41;
};
DecisionCaption DecisionCaptionOf(int32_t decision);

// The three captions in decision order, for measuring the widest.
const std::array<std::string_view, 3>& DecisionCaptionTexts();

// How a caption is set: in `font` at `font_size`, padded, whole pixels.
struct StatusCaptionLayout {
    ImFont* font = nullptr;
    float font_size = 0.0f;
    float padding_x = 0.0f;
    float padding_y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// The caption set in `font` (the current font when null) at `font_size`, or at
// round(0.7 x the current font size) when that is not above 0; padding
// round(5 s) by round(2 s). A scale of 0 or less counts as 1.
StatusCaptionLayout LayoutStatusCaption(std::string_view caption, float font_size, float scale, ImFont* font = nullptr);

// The badge of a decision: room for the icon, the gap and the widest of the
// three captions, so every badge of a list is as wide; (0, 0) without caption.
ImVec2 CaptionBadgeSize(int32_t decision, float scale, ImFont* font = nullptr);

// The decision's icon (clock, check or cross) drawn over the square
// `position`..`position` + (size, size). Nothing for other decisions.
void DrawStatusIcon(ImDrawList* draw_list, ImVec2 position, float size, uint32_t colour, int32_t decision);

// A text of `size` pixels at `position` led by the decision's icon: the icon
// 0.8 of the size, centred on the text's height, the text 0.35 of the size
// after it. Returns the x where the text ends.
float DrawStatusIconText(ImDrawList* draw_list, ImFont* font, float size, ImVec2 position, uint32_t colour,
                         const char* text, int32_t decision);

// What DrawStatusCaptionBadge drew.
struct StatusBadgeDrawn {
    bool drawn = false;
    ImVec2 min;  // the filled rectangle
    ImVec2 max;
    float rounding = 0.0f;
    ImVec2 icon_position;  // top-left of the icon square
    float icon_size = 0.0f;
    ImVec2 text_position;
    uint32_t ink = 0;
    uint32_t fill = 0;
};

// The badge with its top-left at `position` (rounded to whole pixels).
StatusBadgeDrawn DrawStatusCaptionBadge(ImDrawList* draw_list, ImVec2 position, int32_t decision, float scale,
                                        ImFont* font = nullptr);
