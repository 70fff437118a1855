/*
 * Lays an invisible button for input and paints the box, glyph and corner mark over its rectangle.
 * The caller supplies the glyph as a callback, which receives the inset corners and a colour
 * already chosen for the current state.
 */
#include "ui/toolkit/icon_box_button.h"

#include <algorithm>
#include <cmath>

#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/draw_primitives.h"

namespace {

constexpr int kSelectedFill = 15;

// Disabled outranks selected, and selected outranks hovered.
ImU32 GlyphColour(bool enabled, bool selected, bool hovered) {
    if (!enabled) return ThemeColorU32(kThemeDisabledText);
    if (selected) return ThemeColorU32(kThemeAccent);
    return ThemeColorU32(hovered ? kThemeText : kIdleGlyph);
}

}  // namespace

bool IconBoxButton(const char* id, const IconBoxGlyph& glyph, ImVec2 size, bool selected, bool corner_mark, float scale,
                   bool enabled) {
    // A zero, negative or NaN scale falls back to 1.
    const float s = scale > 0.0f ? scale : 1.0f;
    // Dear ImGui asserts on an invisible button with a zero side, so each side is at least 1.
    const ImVec2 box(std::max(size.x, 1.0f), std::max(size.y, 1.0f));
    const ImVec2 p0 = ImGui::GetCursorScreenPos();
    const ImVec2 p1(p0.x + box.x, p0.y + box.y);
    ImGui::BeginDisabled(!enabled);
    const bool pressed = ImGui::InvisibleButton(id, box);
    const bool hovered = enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    ImGui::EndDisabled();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float rounding = std::round(7.0f * s);
    if (enabled && selected) {
        draw->AddRectFilled(p0, p1, ThemeColorU32(kSelectedFill), rounding);
        // The outline stays at least one pixel thick when a small scale would round to 0.
        draw->AddRect(p0, p1, ThemeColorU32(kThemeAccent), rounding, 0, std::max(std::round(s), 1.0f));
    } else if (hovered) {
        draw->AddRectFilled(p0, p1, ThemeColorU32(kThemeHoveredBackground), rounding);
    }
    // A 24 by 24 box gets an inset of 6 (5.76 rounded), leaving the glyph 12 by 12.
    const float inset = std::round(std::min(box.x, box.y) * 0.24f);
    if (glyph)
        glyph(draw, ImVec2(p0.x + inset, p0.y + inset), ImVec2(p1.x - inset, p1.y - inset),
              GlyphColour(enabled, selected, hovered));
    if (corner_mark) DrawCornerTriangle(draw, p0, p1, ThemeColorU32(selected ? kThemeAccent : kThemeDimText), s);
    return pressed && enabled;
}
