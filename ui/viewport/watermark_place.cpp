/*
 * Turns a picture rectangle and a text size into the top-left corner of the watermark. The fixed
 * placement is a plain calculation, while the floating one advances a state that the caller owns
 * and passes in again at the next step. That state holds fractions of the free space, not pixels,
 * so the mark keeps its relative place when the picture moves or changes size.
 */
#include "ui/viewport/watermark_place.h"

#include <algorithm>

namespace {

constexpr float kWatermarkInset = 15.0f;
constexpr double kFloatingShownSeconds = 2.0;
constexpr double kFloatingHiddenSeconds = 1.0;

}  // namespace

WatermarkBox FixedWatermarkPlace(int32_t cell, float left, float top, float width, float height, float text_width,
                                 float text_height) {
    if (cell < 0 || cell > 8) cell = 6;
    const int32_t row = cell / 3, column = cell % 3;
    WatermarkBox box;
    box.shown = true;
    box.x = column == 0   ? left + kWatermarkInset
            : column == 1 ? left + (width - text_width) * 0.5f
                          : left + width - text_width - kWatermarkInset;
    box.y = row == 0   ? top + kWatermarkInset
            : row == 1 ? top + (height - text_height) * 0.5f
                       : top + height - text_height - kWatermarkInset;
    return box;
}

WatermarkBox StepFloatingWatermark(FloatingWatermark& state, double dt, bool playing, uint32_t (*random)(), float left,
                                   float top, float width, float height, float text_width, float text_height) {
    if (playing && dt > 0.0) state.clock += dt;
    const double since = state.clock - state.last_change;
    // At most one change happens per call and the time left over is dropped: a step of 5 seconds
    // while shown only hides the mark.
    if (state.showing && since > kFloatingShownSeconds) {
        state.showing = false;
        state.last_change = state.clock;
    } else if (!state.showing && since > kFloatingHiddenSeconds) {
        state.showing = true;
        state.last_change = state.clock;
        // The draws give 0.05 to 0.74 across and 0.05 to 0.84 down; a draw of 40 gives 0.45.
        state.x_fraction = static_cast<float>(random() % 70) / 100.0f + 0.05f;
        state.y_fraction = static_cast<float>(random() % 80) / 100.0f + 0.05f;
    }
    WatermarkBox box;
    box.shown = state.showing;
    // Text larger than the picture leaves no free space, so it starts at the left edge.
    box.x = left + std::max(width - text_width, 0.0f) * state.x_fraction;
    box.y = top + std::max(height - text_height, 0.0f) * state.y_fraction;
    return box;
}
