/*
 * Arithmetic for the bar's end buttons and for picking its form, with no interface calls and no
 * state kept.
 */
#include "review/annotations/paint_bar_layout.h"

#include <cmath>
#include <utility>

namespace {

// Halves away from zero, on floats.
float PaintBarRound(float value) { return std::round(value); }

}  // namespace

// At scale 1 a measured width of 200 puts the separator at 202, the presets at 211, the close
// button at 249, and makes the width 289.
PaintBarLayout& AppendPaintBarEndButtons(PaintBarLayout& result, PaintBarLayout& measured, float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;  // NaN fails the test too
    const float button = PaintBarRound(34.0f * s);
    // The separator sits past the bar's end padding, not on it.
    const float after_groups = measured.width - PaintBarRound(6.0f * s) + 8.0f * s;
    measured.separators.push_back(PaintBarRound(after_groups));
    measured.presets_x = PaintBarRound(after_groups + 9.0f * s);
    measured.presets_width = button;
    measured.close_x = PaintBarRound(PaintBarRound(4.0f * s) + button + measured.presets_x);
    measured.close_width = button;
    measured.width = PaintBarRound(button + measured.close_x + 6.0f * s);
    result = std::move(measured);
    // A move need not empty the source and leaves its plain floats as they were, so it is reset by
    // hand.
    measured = PaintBarLayout{};
    return result;
}

// With widths 900, 700, 500, 200 and room 600, the third form is taken.
PaintBarForm ChoosePaintBarForm(const std::array<float, 4>& widths, float room) {
    if (room <= 0.0f || widths[0] <= room) return {true, true, true, false};
    if (widths[1] <= room) return {true, false, true, false};
    if (widths[2] <= room) return {false, false, true, false};
    return {false, false, widths[3] <= room, true};
}
