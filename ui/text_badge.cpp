/*
 * Draws a filled, rounded rectangle with one line of text. One overload centres the text both ways
 * and uses the current window's draw list; the other sets it in from the left, uses the caller's
 * list and reports the text position. Both measure with the face and size they draw with, after
 * replacing a null font or null text.
 */
#include "ui/text_badge.h"

#include <cfloat>
#include <cmath>

#include <imgui.h>

#include "ui/theme_colour_alpha.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/kit_scale.h"

namespace {

ImFont* FontOrCurrent(ImFont* font) { return font != nullptr ? font : ImGui::GetFont(); }

constexpr int kBadgeFillSlot = 229;
constexpr int kBadgeTextSlot = 230;

}  // namespace

void DrawBadgeRect(ImFont* font, float font_size, const ImVec2& position, const ImVec2& size, const char* text) {
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    ImFont* face = FontOrCurrent(font);
    const ImVec2 end(position.x + size.x, position.y + size.y);
    // Rounding by half the height gives round ends: a height of 17 gives a radius of 8.
    draw_list->AddRectFilled(position, end, ThemeColorU32(kThemeAccent), std::floor(size.y * 0.5f));
    const char* shown = text != nullptr ? text : "";
    const ImVec2 extent = face->CalcTextSizeA(font_size, FLT_MAX, 0.0f, shown);
    // Text wider than the badge overhangs both sides: width 40 and text 50 start 5 to the left.
    const ImVec2 at(std::round(position.x + (size.x - extent.x) * 0.5f),
                    std::round(position.y + (size.y - extent.y) * 0.5f));
    draw_list->AddText(face, font_size, at, ThemeColorU32(kThemeTextOnAccent), shown);
}

ImVec2 DrawBadgeRect(ImDrawList* draw_list, ImFont* font, float font_size, const ImVec2& position, const ImVec2& size,
                     const char* text, float scale) {
    ImFont* face = FontOrCurrent(font);
    const char* shown = text != nullptr ? text : "";
    const float text_height = face->CalcTextSizeA(font_size, FLT_MAX, 0.0f, shown).y;
    const ImVec2 at(position.x + kit::ScaledS1(6.0f, scale), std::round((size.y - text_height) / 2 + position.y));
    // A null list skips the drawing, yet the text position is still computed and returned.
    if (draw_list != nullptr) {
        const ImVec2 end(position.x + size.x, position.y + size.y);
        draw_list->AddRectFilled(position, end, ThemeColorU32(kBadgeFillSlot), kit::ScaledS1(4.0f, scale));
        draw_list->AddText(face, font_size, at, ThemeColorU32(kBadgeTextSlot), shown);
    }
    return at;
}
