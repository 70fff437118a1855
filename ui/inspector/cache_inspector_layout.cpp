/*
 * Picks the fold level by trying the levels from widest to narrowest and keeping the first whose
 * rows fit the card, then derives every folding flag from that number.
 */
#include "ui/inspector/cache_inspector_layout.h"

#include <algorithm>
#include <numeric>

namespace {

// Each row has its own threshold and keeps its narrow form at all higher levels, so a higher level
// never restores a wide row.
bool LevelFits(const InspectorMeasures& m, int32_t level, float c) {
    const float header = level < 5 ? m.title_width + m.spacing + m.pill_width : std::max(m.title_width, m.pill_width);
    const float values = level < 3 ? m.value_label_width + m.spacing + m.value_width : m.value_label_width;
    const float meters = level < 1
                             ? std::accumulate(m.meter_widths.begin(), m.meter_widths.end(), 0.0f) + 2.0f * m.meter_gap
                             : m.meter_stacked_width;
    const float footer =
        m.footer_label_width + (level < 2 ? m.spacing + m.footer_summary_width : 0.0f) + m.spacing + m.footer_arrow;
    const float least = level < 4 ? m.segments_width : m.combo_width;
    return header <= c && values <= c && meters <= c && footer <= c && least <= c;
}

}  // namespace

InspectorLayout LayoutCacheInspector(const InspectorMeasures& m) {
    InspectorLayout layout;
    layout.content_width = std::max(m.panel_width - 2.0f * m.card_padding, 1.0f);
    // Half a pixel of slack, so rounding in the summed widths does not fold a row that fits
    // exactly.
    const float c = layout.content_width + 0.5f;
    // Stands when no level fits: the narrowest arrangement, marked as overflowing.
    layout.fold = 5;
    layout.overflows = true;
    for (int32_t level = 0; level <= 5; ++level) {
        if (!LevelFits(m, level, c)) continue;
        layout.fold = level;
        layout.overflows = false;
        break;
    }
    layout.meters_side_by_side = layout.fold < 1;
    layout.summary_under = layout.fold > 1;
    layout.values_under = layout.fold > 2;
    layout.tier_combo = layout.fold > 3;
    layout.pill_under = layout.fold > 4;
    return layout;
}
