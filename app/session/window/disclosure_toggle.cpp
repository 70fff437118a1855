/*
 * Draws one clickable line made of a chevron and a label. An invisible button takes the click and
 * gives the layout its size; the chevron and text are then painted over it through the window's
 * draw list, so they add no items of their own.
 */
#include "app/session/window/disclosure_toggle.h"

#include <algorithm>
#include <cfloat>

#include <imgui.h>

#include "app/session/ui_parts/session_ui_parts.h"
#include "ui/theme_colour_lookup.h"

namespace session_ui {

namespace {

constexpr int kHoveredSlot = 7;
constexpr int kIdleSlot = 9;
constexpr float kFontShare = 0.9f;

// Both states draw the same shape, turned a quarter: with Px(6, s) at 6, the open one is 7.2 wide
// and 3.6 high, the closed one 3.6 wide and 7.2 high.
void DrawChevron(ImDrawList* draw, ImVec2 centre, bool open, float s, uint32_t colour) {
    const float thickness = std::max(1.0f, 1.6f * s);
    if (open) {
        const float half = 1.2f * Px(6, s) / 2;
        const ImVec2 points[3] = {{centre.x - half, centre.y - half / 2},
                                  {centre.x, centre.y + half / 2},
                                  {centre.x + half, centre.y - half / 2}};
        draw->AddPolyline(points, 3, colour, ImDrawFlags_None, thickness);
        return;
    }
    const float reach = 0.6f * Px(6, s);
    const ImVec2 points[3] = {{centre.x - reach / 2, centre.y - reach},
                              {centre.x + reach / 2, centre.y},
                              {centre.x - reach / 2, centre.y + reach}};
    draw->AddPolyline(points, 3, colour, ImDrawFlags_None, thickness);
}

}  // namespace

bool DrawDisclosureToggle(const char* label, bool& open, float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize() * kFontShare;
    const ImVec2 text = font->CalcTextSizeA(size, FLT_MAX, 0.0f, label);
    // Read before the button is submitted, because the button moves the cursor on.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float height = std::max(Px(24, s), text.y);
    const bool clicked = ImGui::InvisibleButton(label, ImVec2(text.x + Px(18, s), height));
    // Flipped before the chevron is drawn, so a click shows in the same frame. The hover test
    // below refers to the last item, so no other item may come between it and the button.
    if (clicked) open = !open;
    const uint32_t colour = ThemeColorU32(ImGui::IsItemHovered() ? kHoveredSlot : kIdleSlot);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    DrawChevron(draw, ImVec2(at.x + Px(6, s), at.y + height / 2), open, s, colour);
    draw->AddText(font, size, ImVec2(at.x + Px(18, s), at.y + (height - text.y) / 2), colour, label);
    return clicked;
}

}  // namespace session_ui
