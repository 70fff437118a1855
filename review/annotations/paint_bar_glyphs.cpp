/*
 * Draws a cross or three stacked bars over the button submitted just before it, taking that item's
 * rectangle and hover state from ImGui. It must therefore run before another item is added to the
 * window.
 */
#include "review/annotations/paint_bar_glyphs.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "ui/theme_colour_lookup.h"

void DrawPaintBarEndGlyph(bool cross, float s) {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const ImVec2 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
    const float half = std::round(5.0f * s);
    const float thickness = std::max(1.5f * s, 1.5f);
    const uint32_t ink = ThemeColorU32(ImGui::IsItemHovered() ? 7 : 8);
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (cross) {
        list->AddLine(ImVec2(centre.x - half, centre.y - half), ImVec2(centre.x + half, centre.y + half), ink,
                      thickness);
        list->AddLine(ImVec2(centre.x - half, centre.y + half), ImVec2(centre.x + half, centre.y - half), ink,
                      thickness);
        return;
    }
    // At scale 1 `half` is 5, so the bars lie 4 pixels above the centre, on it and 4 below.
    for (const float dy : {-half * 0.8f, 0.0f, half * 0.8f})
        list->AddLine(ImVec2(centre.x - half, centre.y + dy), ImVec2(centre.x + half, centre.y + dy), ink, thickness);
}
