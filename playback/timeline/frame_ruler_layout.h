#pragma once
// The frame ruler of the themed timeline, laid out before it is drawn: short
// ticks on round frame numbers with their labels, spaced so that labels never
// touch, and labels left out where they would sit under the current-frame
// badge or run into the end label.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct RulerTextSize {
    float width = 0.0f;
    float height = 0.0f;
};

// The text of a frame number's label (the timeline passes FrameLabelText).
using RulerLabelText = std::function<std::string(int32_t frame)>;
// The size of a text drawn in the ruler's font at `font_size` pixels.
using RulerTextMeasure = std::function<RulerTextSize(const std::string& text, float font_size)>;

struct FrameRulerInput {
    float strip_left = 0.0f;
    float strip_width = 0.0f;
    float label_row_top = 0.0f;
    float label_row_height = 0.0f;
    float tick_top = 0.0f;  // the y where ticks start
    int32_t first_frame = 0;
    int32_t frame_count = 0;
    float avoid_left = 0.0f;  // the zone labels keep clear of (the current-frame badge)
    float avoid_right = 0.0f;
    float label_right_limit = 0.0f;  // where the end label begins
    float scale = 1.0f;              // interface scale; 0 or less counts as 1
};

struct FrameRulerMark {
    int32_t frame_offset = 0;
    float x = 0.0f;  // the tick's x
    float tick_top = 0.0f;
    float tick_bottom = 0.0f;
    std::string label;
    float label_x = 0.0f;
    float label_y = 0.0f;
    bool label_shown = false;
    bool operator==(const FrameRulerMark&) const = default;
};

struct FrameRulerLayout {
    float font_size = 0.0f;
    std::vector<FrameRulerMark> marks;  // in tick order; every tick is drawn
    bool operator==(const FrameRulerLayout&) const = default;
};

// The labels' font size and the smallest distance between ticks, given the
// width of the widest label (the last frame's).
float FrameRulerFontSize(float scale);
float FrameRulerMinSpacing(float widest_label, float scale);

// Empty for a frame count of 0 or less.
FrameRulerLayout LayOutFrameRuler(const FrameRulerInput& input, const RulerLabelText& label_text,
                                  const RulerTextMeasure& measure);
