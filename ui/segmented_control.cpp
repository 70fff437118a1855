/*
 * Draws a row of equal segments on a rounded track and reports which one was clicked in this
 * frame. Each segment is an invisible ImGui button with its highlight and fitted caption painted
 * over it. The selection is only read here: the caller stores the returned index and passes it
 * back as selected on the next call.
 */
#include "ui/segmented_control.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "ui/theme_colour_alpha.h"
#include "ui/toolkit/fitted_caption.h"

int DrawSegmentedControl(const char* id, const char* const* labels, int count, int selected, float width, float height,
                         float scale, const SegmentedControlStyle& style, ScreenRect* segment_rects) {
    if (count <= 0 || labels == nullptr) return -1;
    const float s = scale > 0.0f ? scale : 1.0f;
    const ImVec2 p0 = ImGui::GetCursorScreenPos();
    const ImVec2 size(std::max(width, 1.0f), std::max(height, 1.0f));
    ImGui::PushID(id);
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    const float rounding = std::round(6.0f * s);
    draw_list->AddRectFilled(p0, ImVec2(p0.x + size.x, p0.y + size.y), ThemePackedColour(style.track), rounding);
    const float segment = size.x / static_cast<float>(count);
    const float inset = std::max(std::round(2.0f * s), 1.0f);
    int clicked = -1;
    for (int i = 0; i < count; ++i) {
        // Both edges come from the same formula, so neighbours meet without a gap or overlap. A
        // width of 100 split in three gives edges at 0, 33, 67 and 100.
        const float x0 = std::round(p0.x + segment * static_cast<float>(i));
        const float x1 = std::round(p0.x + segment * static_cast<float>(i + 1));
        ImGui::SetCursorScreenPos(ImVec2(x0, p0.y));
        // The buttons share one label, so the index is what makes their IDs distinct.
        ImGui::PushID(i);
        if (ImGui::InvisibleButton("##segment", ImVec2(std::max(x1 - x0, 1.0f), size.y))) clicked = i;
        const bool hovered = ImGui::IsItemHovered();
        ImGui::PopID();
        if (segment_rects != nullptr) segment_rects[i] = ScreenRect{x0, p0.y, x1, p0.y + size.y};
        const ImVec2 a(x0 + inset, p0.y + inset);
        const ImVec2 b(x1 - inset, p0.y + size.y - inset);
        // Selection takes precedence over hover; an index outside the row, such as -1, highlights
        // nothing as selected.
        if (i == selected) {
            // The radius shrinks by the inset, 6 to 4 at a scale of 1, so the highlight's corners
            // run parallel to the track's.
            draw_list->AddRectFilled(a, b, ThemePackedColour(style.selected), std::max(rounding - inset, 0.0f));
        } else if (hovered) {
            draw_list->AddRectFilled(a, b, ThemePackedColour(style.hovered), std::max(rounding - inset, 0.0f));
        }
        const char* label = labels[i] != nullptr ? labels[i] : "";
        const CaptionBox cell{ImVec2(a.x + inset, p0.y), ImVec2(b.x - inset, p0.y + size.y), 0.5f};
        DrawFittedCaption(draw_list, nullptr, ImGui::GetFontSize(), cell,
                          ThemePackedColour(i == selected ? style.selected_text : style.text), VisibleLabelText(label));
    }
    draw_list->AddRect(p0, ImVec2(p0.x + size.x, p0.y + size.y), ThemePackedColour(style.border), rounding);
    ImGui::PopID();
    // Leave the cursor as one item of the whole size would.
    ImGui::SetCursorScreenPos(p0);
    ImGui::Dummy(size);
    return clicked;
}
