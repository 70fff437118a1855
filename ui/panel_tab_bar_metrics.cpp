/*
 * Derives the tab bar's pixel measures from the font size and interface scale, counting a scale of
 * 0 or less as 1.
 */
#include "ui/panel_tab_bar_metrics.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "ui/theme_style.h"

namespace {

float Scale(float scale) { return scale > 0.0f ? scale : 1.0f; }

}  // namespace

PanelTabBarMetrics PanelTabBarMetricsFor(float font_size, float scale) {
    const float s = Scale(scale);
    PanelTabBarMetrics metrics;
    // Font size 13 at scale 1 gives ceil(5.5) = 6 and a bar of 25; a font of 24 or more gets no
    // padding and sets the height alone.
    metrics.vertical_padding = std::max(0.0f, std::ceil((std::round(24.0f * s) - font_size) / 2.0f));
    metrics.bar_height = font_size + 2.0f * metrics.vertical_padding;
    metrics.side_padding = std::round(6.0f * s);
    metrics.tab_gap = std::round(2.0f * s);
    metrics.menu_padding = std::round(6.0f * s);
    return metrics;
}

PanelTabBarMetrics CurrentPanelTabBarMetrics() { return PanelTabBarMetricsFor(ImGui::GetFontSize(), UiScale()); }

// At scale 0.2 the product rounds to 0, so the minimum keeps the line visible.
float SelectedTabUnderline(float scale) { return std::max(1.0f, std::round(2.0f * Scale(scale))); }
