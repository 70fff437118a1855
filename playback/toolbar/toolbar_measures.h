#pragma once
// The sizes the timeline toolbar measures before it is laid out: the counter,
// the FPS and pixel-aspect fields, the loop toggle and the transport strip.
#include "playback/toolbar/counter_text_layout.h"  // CounterTextWidth
#include "playback/timeline/frame_ruler_layout.h"  // RulerTextMeasure
#include "playback/toolbar/timeline_toolbar_model.h"
#include "playback/toolbar/toolbar_layout.h"

// The measures of a model at an available width. `loop_width` is
// LoopModeSelectorWidth at the model's scale; `measure` sizes a text in the
// model's font at a pixel size.
ToolbarMeasures TimelineToolbarMeasuresWith(const TimelineToolbarModel& model, float width, float loop_width,
                                            const RulerTextMeasure& measure);

// The loop toggle's width: the largest, over "Off", "Shot" and "Playlist", of
// round(2 round(10 s') + round(6 s') + round(14 s') + label width).
float LoopModeSelectorWidthWith(float scale, const CounterTextWidth& label_width);

// The transport strip's rows: captions (round(round(10 s') x 1.2) with a
// round(2 s') gap, both 0 without captions), the control band round(40 s')
// and a bottom pad round(s'); the total adds round(s') on top.
struct TransportStrip {
    float extra_row = 0.0f;
    float extra_gap = 0.0f;
    float bar = 0.0f;
    float line = 0.0f;
    float total = 0.0f;

    bool operator==(const TransportStrip&) const = default;
};
TransportStrip TransportStripMetrics(bool captions, float scale);

// A one-pixel line at scale 1, growing with the scale: max(round(s), 1),
// a scale of 0 or less counting as 1.
float HairlineWidth(float scale);
