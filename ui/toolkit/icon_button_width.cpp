/*
 * Adds up padding, icon room and the measured label into a button width in whole pixels.
 */
#include "ui/toolkit/icon_button_width.h"

#include <cmath>

#include <imgui.h>

#include "ui/toolkit/style_scale.h"

float IconButtonWidth(const std::string& label, float scale, float icon_size, ImFont* font, float text_size) {
    const float s = ScaleOrOne(scale);
    ImFont* measured_font = font ? font : ImGui::GetFont();
    const float size = text_size > 0.0f ? text_size : ImGui::GetFontSize();
    const float label_width = measured_font->CalcTextSizeA(size, FLT_MAX, 0.0f, label.c_str()).x;
    // At s = 1, a 16-pixel icon and a 50-pixel label give 20 + (6 + 16) + 50 = 92; without an icon
    // the gap goes too, leaving 70.
    const float icon_room = icon_size > 0.0f ? std::round(6.0f * s) + icon_size : 0.0f;
    return std::round(2.0f * std::round(10.0f * s) + icon_room + label_width);
}
