/*
 * Turns the toolbar model, a scale and a text-measuring callback into pixel sizes. The functions
 * keep no state: the results depend on the arguments alone. Parts are rounded one by one before
 * they are added, so changing the order of rounding and adding can shift a width by a pixel.
 * Except for the hairline, sizes are worked out from the scale that ToolbarScale returns, not from
 * the raw one.
 */
#include "playback/toolbar/toolbar_measures.h"

#include <algorithm>
#include <cmath>

#include "playback/toolbar/counter_text_layout.h"
#include "playback/toolbar/toolbar_geometry.h"

namespace {

float RoundMeasure(float v) { return std::round(v); }

// Without a measuring callback, or for empty text, the width is 0, so callers are left with just
// their padding.
float TextWidth(const RulerTextMeasure& measure, const std::string& text, float size) {
    if (!measure || text.empty()) return 0.0f;
    return measure(text, size).width;
}

}  // namespace

ToolbarMeasures TimelineToolbarMeasuresWith(const TimelineToolbarModel& model, float width, float loop_width,
                                            const RulerTextMeasure& measure) {
    const float s = ToolbarScale(model.scale);
    ToolbarMeasures m;
    m.width = width;
    m.scale = s;
    m.paint_tools_shown = model.paint_tools_shown;
    m.ab_mode_on = model.ab_mode_on;
    m.loop_width = loop_width;
    // Measures the digit template of a counter text, not the text itself, with kCounterMinDigits
    // as its digit setting.
    const auto probe = [&](const std::string& text, float size) {
        return TextWidth(measure, DigitTemplate(text, kCounterMinDigits), size);
    };
    // The two lines share one width, so the wider one decides.
    m.counter_two_line_width = RoundMeasure(std::max(probe(model.counter_first_line, CounterFirstLineSize(s)),
                                                     probe(model.counter_second_line, CounterSecondLineSize(s))));
    m.counter_single_line_width = RoundMeasure(probe(model.counter_single_line, CounterSingleLineSize(s)));
    const float field_padding = 2.0f * RoundMeasure(8.0f * s);
    const float field_size = RoundMeasure(12.0f * s);
    // A positive override is taken as it is, unrounded. Otherwise a fixed sample text is measured,
    // so the field keeps its width whatever rate is shown: at s = 1 a sample 61.4 wide gives
    // round(16 + 61.4) = 77.
    m.fps_width = model.fps_width_override > 0.0f
                      ? model.fps_width_override
                      : RoundMeasure(field_padding + TextWidth(measure, "240.00 fps", field_size));
    m.pixel_aspect_width = model.pixel_aspect_width_override > 0.0f
                               ? model.pixel_aspect_width_override
                               : RoundMeasure(field_padding + TextWidth(measure, "px 10.00", field_size));
    m.ab_segmented_width = RoundMeasure(144.0f * s);
    const ToolbarOneLineModel& extras = model.one_line;
    m.paint_control = extras.present && extras.paint_control_shown;
    m.decision_control = extras.present && extras.decision_control_shown;
    const float button = extras.present ? 26.0f : 34.0f;
    // Filled in even when the decision control is hidden. At s = 1 it is 4 + 3 x 26 = 82 with the
    // one-line extras and 4 + 3 x 34 = 106 without.
    m.decision_width = 2.0f * RoundMeasure(2.0f * s) + 3.0f * RoundMeasure(button * s);
    return m;
}

float LoopModeSelectorWidthWith(float scale, const CounterTextWidth& label_width) {
    const float s = ToolbarScale(scale);
    float widest = 0.0f;
    for (const char* label : {"Off", "Shot", "Playlist"}) {
        // With no label callback each label counts as 0, which leaves 20 + 6 + 14 = 40 at s = 1.
        const float text = label_width ? label_width(label) : 0.0f;
        widest = std::max(widest, RoundMeasure(2.0f * RoundMeasure(10.0f * s) + RoundMeasure(6.0f * s) +
                                               RoundMeasure(14.0f * s) + text));
    }
    return widest;
}

TransportStrip TransportStripMetrics(bool captions, float scale) {
    const float s = ToolbarScale(scale);
    TransportStrip strip;
    if (captions) {
        strip.extra_row = RoundMeasure(RoundMeasure(10.0f * s) * 1.2f);
        strip.extra_gap = RoundMeasure(2.0f * s);
    }
    strip.bar = RoundMeasure(40.0f * s);
    strip.line = RoundMeasure(s);
    // With s = 1.5 and captions: 2 + 18 + 3 + 60 + 2 = 85. Without captions the extra row and gap
    // stay 0, giving 64.
    strip.total = RoundMeasure(s) + strip.extra_row + strip.extra_gap + strip.bar + strip.line;
    return strip;
}

// Works on the raw scale. A scale of 0.4 rounds to 0 and is raised to 1, so the line never
// vanishes.
float HairlineWidth(float scale) { return std::max(std::round(scale > 0.0f ? scale : 1.0f), 1.0f); }
