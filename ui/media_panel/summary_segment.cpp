/*
 * Draws one block at the cursor and leaves the cursor where the next block can join it, so a row
 * of calls forms a bar.
 */
#include "ui/media_panel/summary_segment.h"

#include <cstdio>

#include <imgui.h>

bool DrawSummarySegment(float height, int32_t count, float fraction, float width, uint32_t fill, uint32_t ink,
                        const char* label) {
    if (width <= 1.0f) return false;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 corner(origin.x + width, origin.y + height);
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    draw_list->AddRectFilled(origin, corner, fill, 4.0f);

    char text[64];
    // The fraction is a share of 1: count 3 and fraction 0.25 give "3 (25%)".
    std::snprintf(text, sizeof(text), "%d (%.0f%%)", count, static_cast<double>(fraction) * 100.0);
    const ImVec2 text_size = ImGui::CalcTextSize(text);
    draw_list->AddText(ImVec2(origin.x + (width - text_size.x) * 0.5f, origin.y + (height - text_size.y) * 0.5f), ink,
                       text);

    // The button draws nothing and only provides the hover area. ImGui asserts on a zero size, so
    // the height must not be 0.
    ImGui::InvisibleButton(label, ImVec2(width, height));
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", label);
    // The button has moved the cursor to the next line, so it is put back beside the block.
    ImGui::SetCursorScreenPos(ImVec2(origin.x + width, origin.y));
    return true;
}
