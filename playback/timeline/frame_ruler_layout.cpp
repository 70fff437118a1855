/*
 * Lays out ruler marks and decides which labels show, leaving drawing to the caller. Text and
 * measuring come in as callbacks: the last frame's label is measured first, its width sets the
 * spacing given to FrameRulerTicks, and each tick returned becomes one mark in the same order. A
 * label that would collide is only flagged as hidden, so its tick stays.
 */
#include "playback/timeline/frame_ruler_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "playback/timeline/ruler_ticks.h"
#include "playback/timeline/timeline_panel_layout.h"

namespace {

float EffectiveScale(float scale) { return scale > 0.0f ? scale : 1.0f; }

float Scaled(float pixels, float scale) { return std::round(pixels * EffectiveScale(scale)); }

}  // namespace

float FrameRulerFontSize(float scale) { return Scaled(11.0f, scale); }

float FrameRulerMinSpacing(float widest_label, float scale) {
    // The label width is already in pixels, so only the constants are scaled. At scale 1 a 30
    // pixel label gives max(42, 60) = 60, an 80 pixel one 92.
    return std::max(Scaled(12.0f, scale) + widest_label, Scaled(60.0f, scale));
}

FrameRulerLayout LayOutFrameRuler(const FrameRulerInput& input, const RulerLabelText& label_text,
                                  const RulerTextMeasure& measure) {
    FrameRulerLayout layout;
    if (input.frame_count <= 0) return layout;
    const float s = input.scale;
    layout.font_size = FrameRulerFontSize(s);
    // Summed in 64 bits and capped, because first_frame + frame_count - 1 can exceed int32_t.
    const int32_t last_frame = static_cast<int32_t>(
        std::min<int64_t>(static_cast<int64_t>(input.first_frame) + input.frame_count - 1, INT32_MAX));
    const float widest = measure(label_text(last_frame), layout.font_size).width;
    const std::vector<RulerTick> ticks =
        FrameRulerTicks(input.first_frame, input.frame_count, input.strip_width, FrameRulerMinSpacing(widest, s));
    const float tick_length = Scaled(5.0f, s);
    const float avoid_margin = Scaled(4.0f, s);
    const float end_margin = Scaled(8.0f, s);
    const float strip_right = input.strip_left + input.strip_width;

    layout.marks.reserve(ticks.size());
    for (const RulerTick& tick : ticks) {
        FrameRulerMark mark;
        mark.frame_offset = tick.frame_offset;
        mark.x = input.strip_left + tick.x_offset;
        mark.tick_top = input.tick_top;
        mark.tick_bottom = input.tick_top + tick_length;
        mark.label = label_text(input.first_frame + tick.frame_offset);
        const RulerTextSize size = measure(mark.label, layout.font_size);
        // Centred on the tick, but pushed inside the strip near its ends.
        mark.label_x = ClampCenteredLabel(mark.x, size.width, input.strip_left, strip_right);
        mark.label_y = std::round((input.label_row_height - size.height) / 2.0f + input.label_row_top);
        const float label_right = mark.label_x + size.width;
        // At scale 1 with a badge at 100..140, a label at 70..97 is hidden: 97 > 96 and 70 < 144.
        const bool under_badge =
            label_right > input.avoid_left - avoid_margin && mark.label_x < input.avoid_right + avoid_margin;
        // With a limit of 500 at scale 1, a label ending at 492 stays and one ending at 493 goes.
        const bool into_end_label = label_right > input.label_right_limit - end_margin;
        mark.label_shown = !under_badge && !into_end_label;
        layout.marks.push_back(std::move(mark));
    }
    return layout;
}
