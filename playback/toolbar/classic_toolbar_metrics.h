#pragma once
// The sizes of the classic theme's playback toolbar row: one plain row of
// the frame-rate and pixel-aspect fields, the A/B button and its view
// segments, the drawing tools and the transport and view buttons, centred in
// the available width and shrunk in proportion (down to 55 %) when short.
#include <cstdint>

struct ClassicToolbarMetrics {
    float gap = 0.0f;
    float fps_width = 0.0f;
    float pixel_aspect_width = 0.0f;
    float button_height = 0.0f;
    float icon_width = 0.0f;
    float wide_width = 0.0f;
    int32_t icon_count = 0;  // 9, and 4 more with the tools
    int32_t wide_count = 6;
    int32_t item_count = 0;
    float ab_width = 0.0f;  // the A/B view segments; 0 without compare
    float total_width = 0.0f;
    float left_margin = 0.0f;
};

// The row's metrics at unit `u` for the interface scale `s`.
ClassicToolbarMetrics ToolbarMetrics(float available, float s, float u, bool tools_shown, bool compare);

// The unit the row is drawn at: `s` while the row fits in the available width
// less 20 s, else shrunk in proportion, never below 0.55 s.
float ClassicToolbarUnit(float available, float s, bool tools_shown, bool compare);
