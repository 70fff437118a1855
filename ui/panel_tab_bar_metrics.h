#pragma once
// Sizes of the themed panel tab bar and of the header row of a panel.
#include <optional>

struct PanelTabBarMetrics {
    float bar_height = 0.0f;        // font size + 2 x vertical padding
    float side_padding = 0.0f;      // round(6 s)
    float vertical_padding = 0.0f;  // max(0, ceil((round(24 s) - font size) / 2))
    float tab_gap = 0.0f;           // round(2 s)
    float menu_padding = 0.0f;      // round(6 s): also the spacing under the bar

    bool operator==(const PanelTabBarMetrics&) const = default;
};

// For a font size and an interface scale (1 when 0 or less).
PanelTabBarMetrics PanelTabBarMetricsFor(float font_size, float scale);

// At the interface's current font size and scale. Main thread, inside a frame.
PanelTabBarMetrics CurrentPanelTabBarMetrics();

// The underline of the selected tab: max(1, round(2 s)) pixels (s as above).
float SelectedTabUnderline(float scale);
