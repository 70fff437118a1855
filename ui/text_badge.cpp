#include "ui/text_badge.h"

#include <cfloat>
#include <cmath>

#include <imgui.h>

#include "ui/theme_colour_alpha.h"
#include "ui/theme_palette.h"

namespace {

ImFont* FontOrCurrent(ImFont* font) { return font != nullptr ? font : ImGui::GetFont(); }

}  // namespace

TextButtonSize MeasureTextButton(ImFont* font, float font_size, const char* text, float height, float scale) {
    const float width = FontOrCurrent(font)->CalcTextSizeA(font_size, FLT_MAX, 0.0f, text != nullptr ? text : "").x;
    return MeasureTextButtonSize(width, height, scale);
}

void DrawBadgeRect(ImFont* font, float font_size, const ImVec2& position, const ImVec2& size, const char* text) {
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    ImFont* face = FontOrCurrent(font);
    const ImVec2 end(position.x + size.x, position.y + size.y);
    draw_list->AddRectFilled(position, end, ThemePackedColour(kThemeAccent), std::floor(size.y * 0.5f));
    const char* shown = text != nullptr ? text : "";
    const ImVec2 extent = face->CalcTextSizeA(font_size, FLT_MAX, 0.0f, shown);
    const ImVec2 at(std::round(position.x + (size.x - extent.x) * 0.5f),
                    std::round(position.y + (size.y - extent.y) * 0.5f));
    draw_list->AddText(face, font_size, at, ThemePackedColour(kThemeTextOnAccent), shown);
}
