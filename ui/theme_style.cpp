/*
 * Keeps two independent scale factors and writes sizes and colours into the current ImGui context.
 * ApplyUiStyleMetrics uses the scale it is handed without storing it.
 */
#include "ui/theme_style.h"

#include <imgui.h>

#include "ui/theme_palette.h"
#include "ui/toolkit/style_metrics.h"

namespace {

float g_ui_scale = 1.0f;
float g_font_build_scale = 1.0f;

}  // namespace

float UiScale() { return g_ui_scale; }
void SetUiScale(float scale) { g_ui_scale = scale; }

float FontBuildScale() { return g_font_build_scale; }
void SetFontBuildScale(float scale) { g_font_build_scale = scale; }

void ApplyUiStyleMetrics(float scale) { ApplyStyleMetricsTo(ImGui::GetStyle(), CurrentThemePalette(), scale); }
