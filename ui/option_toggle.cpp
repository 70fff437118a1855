/*
 * Places an invisible button at the cursor for the input, then paints the pill over the same
 * rectangle. It keeps no state: the caller passes `on` and changes it when the call returns true.
 */
#include "ui/option_toggle.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "ui/theme_colour_alpha.h"
#include "ui/theme_palette.h"

namespace {

constexpr int kIdleFill = 3;

}  // namespace

bool DrawOptionToggle(const char* id, const char* label, bool on, float width, float height, float scale,
                      const OptionToggleIcon& icon, float icon_size) {
    const float s = scale > 0.0f ? scale : 1.0f;
    const ImVec2 p0 = ImGui::GetCursorScreenPos();
    // ImGui asserts on an invisible button of zero size, so each side is at least one pixel.
    const ImVec2 size(std::max(width, 1.0f), std::max(height, 1.0f));
    const bool clicked = ImGui::InvisibleButton(id, size);
    const bool hovered = ImGui::IsItemHovered();
    const ImVec2 p1(p0.x + size.x, p0.y + size.y);
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    const float rounding = std::round(size.y * 0.5f);
    int fill = kIdleFill;
    // Being on wins over being hovered for the fill, while border and ink treat both alike.
    if (on) {
        fill = kThemeAccentFill;
    } else if (hovered) {
        fill = kThemeHoveredBackground;
    }
    draw_list->AddRectFilled(p0, p1, ThemePackedColour(fill), rounding);
    draw_list->AddRect(p0, p1, ThemePackedColour(on || hovered ? kThemeAccent : kThemeBorder), rounding, 0,
                       std::max(std::round(s), 1.0f));
    const ImU32 ink = ThemePackedColour(on || hovered ? kThemeText : kThemeSecondaryText);
    // At scale 1 a 16-pixel icon covers 10 to 26 and the label starts at 32; without an icon the
    // label starts at 10.
    float x = p0.x + std::round(10.0f * s);
    const float centre_y = (p0.y + p1.y) * 0.5f;
    if (icon && icon_size > 0.0f) {
        icon(draw_list, ImVec2(x, centre_y - icon_size * 0.5f), ImVec2(x + icon_size, centre_y + icon_size * 0.5f),
             ink);
        x += icon_size + std::round(6.0f * s);
    }
    if (label != nullptr && label[0] != '\0') {
        const float text_height = ImGui::GetFontSize();
        // A label too long for the pill is cut off at its edges instead of running over its
        // neighbours.
        const ImVec4 clip(p0.x, p0.y, p1.x, p1.y);
        draw_list->AddText(ImGui::GetFont(), text_height, ImVec2(x, centre_y - text_height * 0.5f), ink, label, nullptr,
                           0.0f, &clip);
    }
    return clicked;
}
