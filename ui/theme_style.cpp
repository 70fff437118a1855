#include "ui/theme_style.h"

#include <imgui.h>

namespace {

float g_ui_scale = 1.0f;
float g_font_build_scale = 1.0f;

}  // namespace

float UiScale() { return g_ui_scale; }
void SetUiScale(float scale) { g_ui_scale = scale; }

float FontBuildScale() { return g_font_build_scale; }
void SetFontBuildScale(float scale) { g_font_build_scale = scale; }

void ApplyUiStyleMetrics(float font_scale) {
    ImGuiStyle& style = ImGui::GetStyle();
    ImVec4 colours[ImGuiCol_COUNT];
    for (int i = 0; i < ImGuiCol_COUNT; ++i) colours[i] = style.Colors[i];
    style = ImGuiStyle();
    for (int i = 0; i < ImGuiCol_COUNT; ++i) style.Colors[i] = colours[i];
    if (font_scale > 0.0f && font_scale != 1.0f) style.ScaleAllSizes(font_scale);
}
