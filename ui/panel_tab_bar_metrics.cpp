#include "ui/panel_tab_bar_metrics.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "ui/theme_style.h"

PanelTabBarMetrics PanelTabBarMetricsFor(float font_size, float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    PanelTabBarMetrics metrics;
    metrics.vertical_padding = std::max(0.0f, std::ceil((std::round(24.0f * s) - font_size) / 2.0f));
    metrics.bar_height = font_size + 2.0f * metrics.vertical_padding;
    metrics.side_padding = std::round(6.0f * s);
    metrics.tab_gap = std::round(2.0f * s);
    metrics.menu_padding = std::round(6.0f * s);
    return metrics;
}

PanelTabBarMetrics CurrentPanelTabBarMetrics() { return PanelTabBarMetricsFor(ImGui::GetFontSize(), UiScale()); }
