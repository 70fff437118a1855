/*
 * Draws a square grid of nine cells with immediate-mode calls and reports a click in the frame it
 * happens. Nothing is kept between calls: the caller passes the current selection in and applies
 * the returned index itself. One row-by-row index links the labels, the button ids and the
 * rectangles handed back.
 */
#include "ui/viewport/watermark_cell_picker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <imgui.h>

#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/layout_helpers.h"

namespace {

constexpr std::array<const char*, 9> kWatermarkCellLabels{"Top Left",    "Top Center",    "Top Right",
                                                          "Middle Left", "Center",        "Middle Right",
                                                          "Bottom Left", "Bottom Center", "Bottom Right"};

float CellPickerPx(float value, float s) { return std::round(value * s); }

}  // namespace

const char* WatermarkCellLabel(int32_t cell) {
    return cell >= 0 && cell < 9 ? kWatermarkCellLabels[static_cast<std::size_t>(cell)] : "";
}

int32_t DrawWatermarkCellPicker(const char* id, int32_t selected, float scale, std::array<ItemRect, 9>* rects) {
    const float s = scale > 0.0f ? scale : 1.0f;
    // Cell and gap are rounded before they are added up, so the cells keep equal sizes and the
    // side stays a whole number: 4 * 4 + 3 * 22 = 82 at scale 1, 4 * 5 + 3 * 28 = 104 at 1.25.
    const float a = CellPickerPx(22, s), b = CellPickerPx(4, s), f = 4 * b + 3 * a;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Below half scale the rounding gives 0, so the outline is held at one pixel.
    const float line = std::max(CellPickerPx(1, s), 1.0f);
    draw->AddRectFilled(origin, ImVec2(origin.x + f, origin.y + f), ThemeColorU32(3), CellPickerPx(10, s));
    draw->AddRect(origin, ImVec2(origin.x + f, origin.y + f), ThemeColorU32(6), CellPickerPx(10, s), 0, line);
    int32_t clicked = -1;
    for (int32_t i = 0; i < 9; ++i) {
        const ImVec2 min(origin.x + b + static_cast<float>(i % 3) * (a + b),
                         origin.y + b + static_cast<float>(i / 3) * (a + b));
        ImGui::SetCursorScreenPos(min);
        char button_id[64];
        // `id` keeps two pickers in one window apart; it must be short enough for the cell number
        // to fit in the buffer.
        std::snprintf(button_id, sizeof button_id, "##%s_cell%d", id, i);
        if (ImGui::InvisibleButton(button_id, ImVec2(a, a))) clicked = i;
        const bool hovered = ImGui::IsItemHovered();
        if (hovered) ImGui::SetTooltip("%s", WatermarkCellLabel(i));
        if (rects != nullptr) (*rects)[static_cast<std::size_t>(i)] = LastItemRect();
        const ImVec2 max(min.x + a, min.y + a);
        if (i == selected) {
            draw->AddRectFilled(min, max, ThemeColorU32(11), b);
        } else {
            if (hovered) draw->AddRectFilled(min, max, ThemeColorU32(91), b);
            draw->AddRect(min, max, ThemeColorU32(6), b, 0, line);
        }
    }
    // The loop leaves the cursor at the last cell; going back and submitting one full-size item
    // makes the layout continue below the whole grid.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(f, f));
    return clicked;
}
