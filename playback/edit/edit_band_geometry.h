#pragma once
// The edit band laid out before it is drawn: the band's rectangle, its texts,
// one filled span per segment with its rate label, and the playhead line.
// The interface only draws what this gives, so every measure is tested here.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "playback/edit/edit_band_segments.h"
#include "playback/edit/edit_model.h"
#include "playback/timeline/frame_ruler_layout.h"  // RulerTextMeasure

// What the band is drawn from for one interface frame.
struct EditBandInput {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    float scale = 1.0f;  // the interface scale; 0 or less counts as 1
    bool compact = false;
    const EditTimeline* model = nullptr;
    const std::vector<EditBandSegment>* segments = nullptr;
    int64_t playhead = -1;      // the playhead's edit position; -1 when not in the edit
    int32_t current_clip = -1;  // the current row's clip; -1 for none
    std::string left_text;
    std::string right_text;
};

struct EditBandRect {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;

    bool operator==(const EditBandRect&) const = default;
};

// One segment as drawn: filled over [x0, x1] and the band's height.
struct EditBandSegmentShape {
    float x0 = 0.0f;
    float x1 = 0.0f;
    bool current = false;  // holds the current clip: accent colour
    bool dimmed = false;   // every other segment is lighter, so neighbours part
    bool labelled = false;
    std::string label;  // the clip's rate, where it differs from the edit's
    float label_x = 0.0f;
    float label_y = 0.0f;
};

struct EditBandGeometry {
    EditBandRect band;
    bool drawable = false;  // a band, a model and a layout: the band is filled and has its button
    float rounding = 0.0f;
    // Full form only: the texts above the band.
    bool texts_shown = false;
    float left_text_x = 0.0f;
    float left_text_y = 0.0f;
    EditBandRect left_text_clip;
    float right_text_x = 0.0f;
    float right_text_y = 0.0f;
    std::vector<EditBandSegmentShape> segments;
    float label_size = 0.0f;
    int32_t labels = 0;
    bool playhead_shown = false;
    float playhead_x = 0.0f;
    float playhead_y0 = 0.0f;
    float playhead_y1 = 0.0f;
    float playhead_thickness = 0.0f;
};

// The label of a clip's rate (the interface passes CompactNumberText).
using EditBandRateText = std::function<std::string(double rate)>;

EditBandGeometry LayOutEditBand(const EditBandInput& input, float font_size, const RulerTextMeasure& measure,
                                const EditBandRateText& rate_text);

// The edit position under the mouse: the x is kept on the band, the position
// within 0 .. total - 1; -1 when the edit or the band has no length.
int64_t EditPositionAtX(float mouse_x, float band_left, float band_width, int64_t total);
