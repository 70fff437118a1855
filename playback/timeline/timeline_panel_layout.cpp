/*
 * Computes the panel's measures for the themed or the classic look. LayOutTimelinePanel first lets
 * one of two helpers fill in the column widths, heights and text sizes, then derives the shared
 * rectangles from them. The remaining functions place labels whose width is known only after
 * measuring; most take the finished layout, so it has to be built first. The end label's x goes
 * into both CurrentFrameLabelRect and EndLabelTextShown, and the latter also needs the rectangle
 * from the former.
 */
#include "playback/timeline/timeline_panel_layout.h"

#include <algorithm>
#include <cmath>

namespace {

float R(float v) { return std::round(v); }

void LayOutThemed(const TimelinePanelLayoutInput& in, TimelinePanelLayout& out) {
    const float s = out.s_prime;
    const float w = in.width;
    // Takes 30% of the width, held between 200 and 280 scaled pixels but never over half the
    // panel. At scale 1, widths of 300, 500, 800 and 1200 give 150, 200, 240 and 280.
    out.left_column = R(std::min(w / 2.0f, std::max(200.0f * s, std::min(0.3f * w, 280.0f * s))));
    // The scrollbar size is added as given, neither scaled nor rounded.
    out.right_margin = R(6.0f * s) + in.scrollbar_size;
    out.header_height = R(18.0f * s);
    out.strip_height = R(28.0f * s);
    out.start_text_size = R(15.0f * s);
    out.start_button_width = R(s * (in.timecode ? 90.0f : 56.0f));
    out.start_button_height = R(4.0f * s) + R(15.0f * s);
    out.start_edit_width = R(70.0f * s);
    out.range_text_size = R(12.0f * s);
    out.end_label_size = R(12.0f * s);  // the ruler's numbers' size: it ends the ruler, not a heading
    out.current_label_size = R(11.0f * s);
    out.audio_row_min = 28.0f * s;
}

void LayOutClassic(const TimelinePanelLayoutInput& in, TimelinePanelLayout& out) {
    // Uses the scale as given; the strip height and the button sizes below are fixed pixels at any
    // scale.
    const float s = out.s;
    out.left_column = 140.0f * s;
    out.right_margin = 155.0f * s;
    // With no header row, the strip starts right at y0.
    out.header_height = 0.0f;
    out.strip_height = 30.0f;
    out.start_text_size = 20.0f * s;
    out.start_button_width = in.timecode ? 90.0f : 50.0f;
    out.start_button_height = 18.0f;
    out.start_edit_width = 50.0f;
    out.range_text_size = 20.0f * s;
    out.end_label_size = 16.0f * s;
    out.current_label_size = 18.0f * s;
    out.audio_row_min = 42.0f * s;
}

}  // namespace

TimelinePanelLayout LayOutTimelinePanel(const TimelinePanelLayoutInput& input) {
    TimelinePanelLayout out;
    out.themed = input.themed;
    out.s = input.scale;
    out.s_prime = input.scale > 0.0f ? input.scale : 1.0f;
    out.x0 = input.x0;
    out.y0 = input.y0;
    out.width = input.width;
    // Has to run before the rectangles below, which read the column, margin and heights it sets.
    if (input.themed) {
        LayOutThemed(input, out);
    } else {
        LayOutClassic(input, out);
    }
    const float strip_top = input.y0 + out.header_height;
    const float strip_bottom = strip_top + out.strip_height;
    out.strip = TimelineRect{input.x0 + out.left_column, strip_top, input.x0 + input.width - out.right_margin,
                             strip_bottom, true};
    // Shares the strip's left and right edges; in the classic look it has no height and is not
    // marked as drawn.
    out.header = TimelineRect{out.strip.x0, input.y0, out.strip.x1, strip_top, input.themed};
    if (input.themed) {
        out.strip_background = out.strip;
        out.strip_rounding = R(4.0f * out.s_prime);
        out.start_text_x = input.x0 + R(12.0f * out.s_prime);
        out.start_text_y = R((strip_top + strip_bottom - out.start_text_size) / 2.0f);
        out.track_area_top = strip_bottom + R(4.0f * out.s_prime);
    } else {
        // The classic background spans the whole panel, also behind the side columns, while the
        // strip keeps to the space between them.
        out.strip_background = TimelineRect{input.x0, strip_top, input.x0 + input.width, strip_bottom, true};
        out.start_text_x = input.x0 + 10.0f;
        out.start_text_y = input.y0 + 2.0f;
        out.track_area_top = strip_bottom + 1.0f;
    }
    return out;
}

TimelineRect RangeTextRect(const TimelinePanelLayout& layout, float text_width, float text_height) {
    if (layout.themed) {
        const float right = layout.x0 + layout.left_column - R(14.0f * layout.s_prime);
        const float top = layout.strip.y0 + (layout.strip_height - text_height) / 2.0f;
        return TimelineRect{right - text_width, top, right, top + text_height, true};
    }
    const float left = layout.x0 + layout.width - text_width - 10.0f;
    const float top = layout.y0 + 2.0f;
    // The classic box is 22 high whatever the text height.
    return TimelineRect{left, top, left + text_width, top + 22.0f, true};
}

EndLabelPlace EndLabelPlacement(const TimelinePanelLayout& layout, float label_width) {
    EndLabelPlace place;
    if (layout.themed) {
        place.text_x = layout.strip.x1 - label_width;
        place.text_y = layout.y0;
        place.button =
            TimelineRect{place.text_x, layout.y0, place.text_x + label_width, layout.y0 + layout.header_height, true};
    } else {
        place.text_x = layout.strip.x1 - label_width - 5.0f;
        place.text_y = layout.y0 + 4.0f;
        place.button =
            TimelineRect{place.text_x, layout.y0 + 2.0f, place.text_x + label_width, layout.y0 + 24.0f, true};
    }
    return place;
}

float ClampCenteredLabel(float centre, float width, float left, float right) {
    // The left bound is applied last, so it wins when the label does not fit. In 0..200 a label 40
    // wide centred on 10 starts at 0, and one centred on 195 starts at 160.
    return std::max(left, std::min(right - width, R(centre - width / 2.0f)));
}

TextButtonSize MeasureTextButtonSize(float text_width, float height, float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    // The side padding is rounded before it is doubled, so both sides are equal whole pixels. At
    // scale 1, text 30 wide in a row of 18 gives 42 x 16.
    return TextButtonSize{R(2.0f * R(6.0f * s) + text_width), height - R(2.0f * s)};
}

TimelineRect CurrentFrameLabelRect(const TimelinePanelLayout& layout, float line_x, float text_width,
                                   float end_label_x) {
    if (!layout.themed) {
        float x = line_x + 5.0f;
        // With the line at 100, text 40 wide and the end label at 150, 153 is past 150, so the
        // label moves left to 55.
        if (end_label_x < line_x + 5.0f + text_width + 8.0f) x = line_x - text_width - 5.0f;
        const float y = layout.y0 + 2.0f;
        return TimelineRect{x, y, x + text_width, y + 18.0f, true};
    }
    const TextButtonSize badge = MeasureTextButtonSize(text_width, layout.header_height, layout.s_prime);
    // Clamped to the panel rather than the strip, so near the strip's ends the badge may reach
    // over the side columns.
    const float x = ClampCenteredLabel(line_x, badge.width, layout.x0, layout.x0 + layout.width);
    return TimelineRect{x, layout.y0, x + badge.width, layout.y0 + badge.height, true};
}

bool EndLabelTextShown(const TimelinePanelLayout& layout, float end_label_x, const TimelineRect& current_label) {
    const float clearance = layout.themed ? R(6.0f * layout.s_prime) : 15.0f;
    // Themed at scale 1, a label ending at 100 needs the end label to start beyond 106.
    return end_label_x > current_label.x1 + clearance;
}

float EditBandHeight(float font_size, float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    // Each padding is rounded by itself before the sum: font size 13 at scale 1 gives 13 + 4 + 14
    // + 6 = 37.
    return R(font_size + R(4.0f * s) + R(14.0f * s) + R(6.0f * s));
}
