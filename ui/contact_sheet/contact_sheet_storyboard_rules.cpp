/*
 * Picks evenly spaced frames from a clip, formats their labels and chooses the more legible of two
 * inks. The ink choice flattens the panel onto the canvas first, then compares the contrast of
 * both inks against that ground.
 */
#include "ui/contact_sheet/contact_sheet_storyboard_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/contact_sheet/contact_sheet_drawings.h"

int32_t StoryboardSliceCount(int32_t slices_per_clip) { return std::max(2, slices_per_clip); }

int32_t StoryboardSliceFrame(int32_t m, int32_t n, int32_t frames) {
    if (frames < 2 || n < 2) return 0;
    // The guard above keeps n - 1 above zero. Slice 1 of 3 over 101 frames gives 0.5 * 100, frame
    // 50.
    const double at = static_cast<double>(m) / static_cast<double>(n - 1) * static_cast<double>(frames - 1);
    return std::clamp(static_cast<int32_t>(at), 0, frames - 1);
}

std::string StoryboardSliceTimeLabel(int32_t shown_number, int32_t frame, double fps) {
    // The cap comes before the rounding so that a huge rate still fits int32_t; a rate that is not
    // finite counts as 1.
    const int32_t rate = std::isfinite(fps) ? std::max(1, static_cast<int32_t>(std::lround(std::min(fps, 1e6)))) : 1;
    char text[64];
    std::snprintf(text, sizeof(text), "F: %d (%02d:%02d)", shown_number, frame / rate, frame % rate);
    return text;
}

std::string StoryboardSlicePlaceLabel(int32_t m, int32_t n, int32_t shown_number) {
    const char* place = m == 0 ? "In (Head)" : (m == n - 1 ? "Out (Tail)" : "Mid");
    char text[64];
    std::snprintf(text, sizeof(text), "%s  F:%d", place, shown_number);
    return text;
}

namespace {

StoryboardRgba Over(const StoryboardRgba& top, const StoryboardRgba& under) {
    const float a = std::clamp(top[3], 0.0f, 1.0f);
    return {top[0] * a + under[0] * (1 - a), top[1] * a + under[1] * (1 - a), top[2] * a + under[2] * (1 - a), 1.0f};
}

float LuminanceOf(const StoryboardRgba& c) { return RelativeLuminance(c[0], c[1], c[2]); }

float InkContrast(const StoryboardRgba& ink, const StoryboardRgba& ground) {
    const float a = LuminanceOf(Over(ink, ground)), b = LuminanceOf(ground);
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

}  // namespace

// Returns a reference to one of the two ink arguments, so that argument must outlive the result.
const StoryboardRgba& StoryboardPanelInk(const StoryboardRgba& panel, const StoryboardRgba& canvas,
                                         const StoryboardRgba& ink_a, const StoryboardRgba& ink_b) {
    const StoryboardRgba ground = Over(panel, canvas);
    return InkContrast(ink_a, ground) >= InkContrast(ink_b, ground) ? ink_a : ink_b;
}
