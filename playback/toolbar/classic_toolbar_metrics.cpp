/*
 * Computes the row's sizes from one unit: ToolbarMetrics multiplies fixed proportions by it,
 * rounds the button widths to whole pixels and sums the row. ClassicToolbarUnit measures the row
 * at full scale first and, when that is too wide, works out a smaller unit to use as
 * ToolbarMetrics' `u`.
 */
#include "playback/toolbar/classic_toolbar_metrics.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kIconFactor = 47.0f / 44.0f;
constexpr float kWideFactor = 73.0f / 44.0f;
constexpr float kAbFactor = 100.0f / 44.0f;

int32_t IconCount(bool tools_shown) { return 9 + (tools_shown ? 4 : 0); }
// Icons, 6 wide buttons, 2 fields and the A/B segments: 9 + 6 + 2 = 17 at least, 13 + 6 + 2 + 1 =
// 22 at most. The 6 must stay equal to wide_count's default.
int32_t ItemCount(bool tools_shown, bool compare) { return IconCount(tools_shown) + 6 + 2 + (compare ? 1 : 0); }

// The row's width at unit u before any rounding.
float UnroundedWidth(float u, bool tools_shown, bool compare) {
    const float height = 34.0f * u;
    return static_cast<float>(IconCount(tools_shown)) * height * kIconFactor + 95.0f * u + 85.0f * u +
           6.0f * height * kWideFactor + (compare ? height * kAbFactor : 0.0f) +
           static_cast<float>(ItemCount(tools_shown, compare) - 1) * 4.0f * u;
}

}  // namespace

ClassicToolbarMetrics ToolbarMetrics(float available, float s, float u, bool tools_shown, bool compare) {
    ClassicToolbarMetrics m;
    m.gap = 4.0f * u;
    m.fps_width = 95.0f * u;
    m.pixel_aspect_width = 85.0f * u;
    m.button_height = 34.0f * u;
    m.icon_width = std::round(m.button_height * kIconFactor);
    m.wide_width = std::round(m.button_height * kWideFactor);
    m.icon_count = IconCount(tools_shown);
    m.item_count = ItemCount(tools_shown, compare);
    m.ab_width = compare ? std::round(m.button_height * kAbFactor) : 0.0f;
    m.total_width = static_cast<float>(m.icon_count) * m.icon_width + m.fps_width + m.pixel_aspect_width +
                    static_cast<float>(m.wide_count) * m.wide_width + m.ab_width +
                    static_cast<float>(m.item_count - 1) * m.gap;
    // A row wider than the room would centre at a negative margin; it starts at 10 s instead.
    m.left_margin = std::max((available - m.total_width) * 0.5f, 10.0f * s);
    return m;
}

float ClassicToolbarUnit(float available, float s, bool tools_shown, bool compare) {
    const ClassicToolbarMetrics full = ToolbarMetrics(available, s, s, tools_shown, compare);
    const float room = available - 20.0f * s;
    if (room <= 0.0f || room >= full.total_width) return s;
    // Rounding widens a button by at most half a pixel, so that much is held back: 9 icons and 6
    // wide buttons reserve 15 * 0.5 + 0.5 = 8 pixels.
    const float rounding = static_cast<float>((compare ? 1 : 0) + full.wide_count + full.icon_count) * 0.5f + 0.5f;
    const float k = (room - rounding) / UnroundedWidth(s, tools_shown, compare);
    // The unrounded width is proportional to the unit, so the ratio of widths scales `s` directly.
    // At the 0.55 floor the row can still be wider than the room.
    return std::max(k, 0.55f) * s;
}
