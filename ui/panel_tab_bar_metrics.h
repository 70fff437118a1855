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

// The room kept at the right end of a panel's header row for its buttons,
// with gap g and button side h: three buttons, (g + h) x 3 + g; for a panel
// that carries its own count n, (g + h) x (n + 1) + g, and none when n is negative.
float HeaderButtonRoom(float gap, float height, std::optional<int> own_button_count = std::nullopt);

// How far left of the header's right edge the panel menu button ends: (g + h) x 2 + g;
// for a panel with its own count n, (g + h) x n + g (0 when n is 0 or less).
float PanelMenuRightInset(float gap, float height, std::optional<int> own_button_count = std::nullopt);

// The underline of the selected tab: max(1, round(2 s)) pixels (s as above).
float SelectedTabUnderline(float scale);
