/*
 * Turns the band's input into pixel positions, in a fixed order: the rectangle and texts first,
 * then the segments and the playhead, which are both measured from that rectangle. Lengths given
 * as constants are multiplied by the interface scale and rounded to whole pixels. EditPositionAtX
 * goes the opposite way, from a mouse position back to an edit position.
 */
#include "playback/edit/edit_band_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kCompactHeight = 14.0f;
constexpr float kTextGap = 4.0f;       // between the texts and the full band
constexpr float kTextSpacing = 12.0f;  // between the left and the right text
constexpr float kRounding = 3.0f;
constexpr float kLabelInset = 2.0f;
constexpr float kLabelRoom = 4.0f;
constexpr float kLabelFontShare = 0.75f;
constexpr float kPlayheadOverhang = 3.0f;
constexpr float kLastHalfPosition = 0.01f;

float Round(float value) { return std::round(value); }

// Lays out the band's rectangle and, in the full form, the texts above it.
void LayOutBandAndTexts(const EditBandInput& input, float s, float font_size, const RulerTextMeasure& measure,
                        EditBandGeometry& geometry) {
    if (input.compact) {
        // The compact band is centred and never taller than its rectangle: at scale 1, a height of
        // 20 puts it from 3 to 17.
        const float height = std::min(Round(kCompactHeight * s), input.y1 - input.y0);
        const float top = Round((input.y0 + input.y1 - height) / 2.0f);
        geometry.band = {input.x0, top, input.x1, top + height};
        return;
    }
    const float right_width = measure ? measure(input.right_text, font_size).width : 0.0f;
    geometry.texts_shown = true;
    geometry.right_text_x = input.x1 - right_width;
    geometry.right_text_y = input.y0;
    geometry.left_text_x = input.x0;
    geometry.left_text_y = input.y0;
    // The left text is cut off before it reaches the right one: 300 wide with a right text of 80
    // leaves 300 - 80 - 12 = 208. The lower bound keeps the clip from turning inside out in a
    // narrow band.
    const float clip_right = std::max(input.x1 - right_width - Round(kTextSpacing * s), input.x0);
    geometry.left_text_clip = {input.x0, input.y0, clip_right, input.y0 + font_size};
    const float top = input.y0 + font_size + Round(kTextGap * s);
    geometry.band = {input.x0, top, input.x1, top + Round(kCompactHeight * s)};
}

void LayOutSegments(const EditBandInput& input, float s, float font_size, const RulerTextMeasure& measure,
                    const EditBandRateText& rate_text, EditBandGeometry& geometry) {
    const EditTimeline& model = *input.model;
    const std::vector<EditBandSegment>& segments = *input.segments;
    const EditBandRect& band = geometry.band;
    const float band_height = band.y1 - band.y0;
    // At font size 16 and a band 14 high the label gets min(14, 12) = 12; the floor of 1 keeps the
    // size positive.
    geometry.label_size = std::max(std::min(band_height, kLabelFontShare * font_size), 1.0f);
    const int32_t last_clip = static_cast<int32_t>(model.shots.size()) - 1;
    for (size_t k = 0; k < segments.size(); ++k) {
        const EditBandSegment& segment = segments[k];
        EditBandSegmentShape shape;
        // A merged segment is current when the current clip is anywhere in its range, not only at
        // its start.
        shape.current = input.current_clip >= segment.first_clip && input.current_clip <= segment.last_clip;
        shape.dimmed = !shape.current && k % 2 == 1;
        // A one-pixel gap parts the segments; the last one reaches the band's end.
        const float gap = segment.last_clip == last_clip ? 0.0f : 1.0f;
        shape.x0 = Round(band.x0 + segment.left);
        // The gap may not use up the segment: edges rounding to 10 and 11 would leave no width, so
        // the right one stays at 11.
        shape.x1 = std::max(Round(band.x0 + segment.right) - gap, shape.x0 + 1.0f);
        // Only a segment of one clip can carry a rate, since merged clips may differ. The range
        // test also guards the index into the shots below.
        const bool single =
            segment.first_clip == segment.last_clip && segment.first_clip >= 0 && segment.first_clip <= last_clip;
        if (single && rate_text && measure) {
            const double clip_rate = model.shots[static_cast<size_t>(segment.first_clip)].rate;
            if (EditRatesDiffer(model.edit_rate, clip_rate)) {
                const std::string text = rate_text(clip_rate);
                const RulerTextSize size = measure(text, geometry.label_size);
                // A label is left out rather than cut: at scale 1, a text 20 wide needs a segment
                // of at least 24.
                if (!text.empty() && shape.x1 - shape.x0 >= Round(kLabelRoom * s) + size.width) {
                    shape.labelled = true;
                    shape.label = text;
                    shape.label_x = shape.x0 + Round(kLabelInset * s);
                    shape.label_y = Round((band.y0 + band.y1 - size.height) / 2.0f);
                    ++geometry.labels;
                }
            }
        }
        geometry.segments.push_back(std::move(shape));
    }
}

void LayOutPlayhead(const EditBandInput& input, float s, EditBandGeometry& geometry) {
    if (input.playhead < 0) return;
    const EditBandRect& band = geometry.band;
    const float width = band.x1 - band.x0;
    const int64_t total = input.model->total;
    geometry.playhead_shown = true;
    // The line stays at the left edge when the edit or the band has no length to divide by.
    geometry.playhead_x = band.x0;
    if (total > 0 && width > 0.0f) {
        // Computed in double because large frame numbers lose precision in float. Frame 50 of 200
        // on a band 400 wide lies 100 from its left edge.
        const double x = band.x0 + static_cast<double>(input.playhead) * width / static_cast<double>(total);
        geometry.playhead_x = static_cast<float>(std::round(x));
    }
    geometry.playhead_y0 = band.y0 - Round(kPlayheadOverhang * s);
    geometry.playhead_y1 = band.y1 + Round(kPlayheadOverhang * s);
    // Grows in steps of two pixels: scale 1.4 still gives 2, scale 1.5 gives 4.
    geometry.playhead_thickness = 2.0f * std::max(Round(s), 1.0f);
}

}  // namespace

EditBandGeometry LayOutEditBand(const EditBandInput& input, float font_size, const RulerTextMeasure& measure,
                                const EditBandRateText& rate_text) {
    const float s = input.scale > 0.0f ? input.scale : 1.0f;
    EditBandGeometry geometry;
    LayOutBandAndTexts(input, s, font_size, measure, geometry);
    const EditBandRect& band = geometry.band;
    // The texts laid out above are still returned when the band itself can't be drawn. The null
    // tests must come before the two calls below, which dereference both pointers.
    if (band.x1 - band.x0 <= 1.0f || band.y1 - band.y0 < 1.0f || input.model == nullptr || input.segments == nullptr) {
        return geometry;
    }
    geometry.drawable = true;
    geometry.rounding = Round(kRounding * s);
    LayOutSegments(input, s, font_size, measure, rate_text, geometry);
    LayOutPlayhead(input, s, geometry);
    return geometry;
}

int64_t EditPositionAtX(float mouse_x, float band_left, float band_width, int64_t total) {
    if (total <= 0 || !(band_width > 0.0f)) return -1;
    // A NaN would pass through the clamp and make the cast to an integer undefined; infinities
    // also go to the left edge.
    if (!std::isfinite(mouse_x)) mouse_x = band_left;
    const double offset =
        std::clamp(static_cast<double>(mouse_x) - band_left, 0.0, static_cast<double>(band_width) - kLastHalfPosition);
    // Keeping the offset just short of the full width makes the right edge fall in the last
    // position: width 100 and total 50 give 99.99 / 100 * 50, floored to 49.
    const auto position = static_cast<int64_t>(std::floor(offset / band_width * static_cast<double>(total)));
    return std::clamp<int64_t>(position, 0, total - 1);
}
