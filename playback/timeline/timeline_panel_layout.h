#pragma once
// The measures of the Timeline tab, from the top of its content down: the
// header row, the range strip with the start number, the range length and the
// end label, the current-frame label over the playhead, and the top of the
// track area. Two looks: the classic one (fixed sizes times the interface
// scale) and the themed one (sizes round(N x s')).
#include <cstdint>

struct TimelineRect {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    bool drawn = false;

    float Width() const { return x1 - x0; }
    float Height() const { return y1 - y0; }
    bool operator==(const TimelineRect&) const = default;
};

struct TimelinePanelLayoutInput {
    bool themed = true;
    float x0 = 0.0f;  // where the tab's content starts
    float y0 = 0.0f;
    float width = 0.0f;           // W, the content width
    float scale = 1.0f;           // s
    float scrollbar_size = 0.0f;  // the style's
    bool timecode = false;        // frame labels show timecodes
};

struct TimelinePanelLayout {
    bool themed = true;
    float s = 1.0f;        // the interface scale as given
    float s_prime = 1.0f;  // s when above 0, else 1
    float x0 = 0.0f;
    float y0 = 0.0f;
    float width = 0.0f;
    float left_column = 0.0f;    // L
    float right_margin = 0.0f;   // R
    float header_height = 0.0f;  // H
    float strip_height = 0.0f;   // S
    TimelineRect strip;          // x0 + L .. x0 + W - R, y0 + H .. y0 + H + S
    TimelineRect header;         // the header row over the strip
    TimelineRect strip_background;
    float strip_rounding = 0.0f;
    // The start number: its text and the button over it.
    float start_text_size = 0.0f;
    float start_text_x = 0.0f;
    float start_text_y = 0.0f;
    float start_button_width = 0.0f;
    float start_button_height = 0.0f;
    float start_edit_width = 0.0f;
    float range_text_size = 0.0f;
    float end_label_size = 0.0f;
    float current_label_size = 0.0f;
    float track_area_top = 0.0f;
    float audio_row_min = 0.0f;  // A
};

TimelinePanelLayout LayOutTimelinePanel(const TimelinePanelLayoutInput& input);

// The range length text and its button: themed, right-aligned to
// x0 + L - round(14 s') and centred on the strip; classic, at
// (x0 + W - width - 10, y0 + 2) with a button 22 high.
TimelineRect RangeTextRect(const TimelinePanelLayout& layout, float text_width, float text_height);

// The end label: its button (themed at the strip's right end in the header
// row; classic 5 pixels further left, 22 high) and the y of its text.
struct EndLabelPlace {
    TimelineRect button;
    float text_x = 0.0f;
    float text_y = 0.0f;
};
EndLabelPlace EndLabelPlacement(const TimelinePanelLayout& layout, float label_width);

// The left of a label centred on `centre`, kept inside left..right; a label
// wider than the span starts at its left.
float ClampCenteredLabel(float centre, float width, float left, float right);

// A text button's size: (round(2 round(6 s') + text width), height - round(2 s')).
struct TextButtonSize {
    float width = 0.0f;
    float height = 0.0f;
};
TextButtonSize MeasureTextButtonSize(float text_width, float height, float scale);

// The current-frame label's box over the playhead line at `line_x`. Classic:
// text width x 18 at line x + 5, or left of the line when it would come
// within 8 pixels of the end label; themed: a badge centred on the line and
// kept inside the panel.
TimelineRect CurrentFrameLabelRect(const TimelinePanelLayout& layout, float line_x, float text_width,
                                   float end_label_x);

// The end label's text is drawn only clear of the current-frame label: its x
// beyond the label's right edge + round(6 s') (themed) or + 15 (classic).
bool EndLabelTextShown(const TimelinePanelLayout& layout, float end_label_x, const TimelineRect& current_label);

// The edit band's height: round(font size + round(4 s') + round(14 s') + round(6 s')).
float EditBandHeight(float font_size, float scale);
