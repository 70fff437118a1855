#pragma once
// The fold level of the Cache & Performance tab: the first of six ever
// narrower arrangements at which its rows fit the panel's width. Level 0
// puts the three meters side by side; from 1 they are stacked; from 2 the
// footer's summary goes under its label; from 3 the decode values go under
// their labels; from 4 the tier control is a combo; at 5 the health pill
// goes under the card title. Pure numbers, so the folding can be checked
// without a window.
#include <array>
#include <cstdint>

// Widths in pixels at the panel's scale, measured from the texts drawn. A
// text that goes under its label wraps, so only the label must fit then.
struct InspectorMeasures {
    float panel_width = 0.0f;
    float card_padding = 0.0f;  // inside each card, left and right
    float spacing = 0.0f;       // between two items on one row
    float title_width = 0.0f, pill_width = 0.0f;
    float value_label_width = 0.0f, value_width = 0.0f;  // the widest decode row
    std::array<float, 3> meter_widths{};                 // label and value of each meter on one row
    float meter_stacked_width = 0.0f;                    // the widest meter label or value alone
    float meter_gap = 0.0f;
    float footer_label_width = 0.0f, footer_summary_width = 0.0f, footer_arrow = 0.0f;
    float segments_width = 0.0f;  // the least width of the five tier segments
    float combo_width = 0.0f;     // the least width of the tier combo with its label
};

struct InspectorLayout {
    int32_t fold = 0;  // 0..5
    bool meters_side_by_side = true;
    bool summary_under = false;
    bool values_under = false;
    bool tier_combo = false;
    bool pill_under = false;
    bool overflows = false;  // not even level 5 fits
    bool scrolls = false;    // the content is taller than the panel
    float content_width = 1.0f;
};

InspectorLayout LayoutCacheInspector(const InspectorMeasures& m);
