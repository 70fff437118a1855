/*
 * Picks a step from the 1, 2, 5 series by the pixels each frame gets, then walks its multiples
 * across the range. Frame arithmetic is in 64 bits, so neither the last frame nor the loop's final
 * increment overflows.
 */
#include "playback/timeline/ruler_ticks.h"

namespace {

constexpr int64_t kLargestStep = 1000000000;

// 1, 2, 5, 10, 20, 50, ... up to kLargestStep.
int64_t NextStep(int64_t step) {
    // Splits step into a leading digit and a power of ten: 20 is 2 x 10, so 50 follows.
    int64_t power = 1;
    while (power * 10 <= step) power *= 10;
    const int64_t mantissa = step / power;
    if (mantissa == 1) return 2 * power;
    if (mantissa == 2) return 5 * power;
    return 10 * power;
}

int64_t FirstMultipleAtOrAfter(int64_t value, int64_t step) {
    int64_t quotient = value / step;
    // For step 5, 7 goes from 5 up to 10, while -7 already gives -5.
    if (quotient * step < value) ++quotient;  // division truncates toward zero
    return quotient * step;
}

}  // namespace

std::vector<RulerTick> FrameRulerTicks(int32_t first, int32_t count, float width, float min_spacing) {
    std::vector<RulerTick> ticks;
    if (count <= 0 || !(width > 0.0f)) return ticks;
    if (count == 1) {
        ticks.push_back({0, 0.0f});
        return ticks;
    }
    const double intervals = static_cast<double>(count) - 1.0;
    const double pixels_per_frame = static_cast<double>(width) / intervals;
    int64_t step = 1;
    // The small tolerance accepts a step that falls short only by rounding. At 5 pixels per frame
    // and a spacing of 60, step 10 gives 50, so 20 is taken.
    while (step < kLargestStep && static_cast<double>(step) * pixels_per_frame < min_spacing - 0.0001) {
        step = NextStep(step);
    }
    const int64_t last = static_cast<int64_t>(first) + count - 1;
    for (int64_t frame = FirstMultipleAtOrAfter(first, step); frame <= last; frame += step) {
        const int64_t offset = frame - first;
        ticks.push_back(
            {static_cast<int32_t>(offset), static_cast<float>(static_cast<double>(offset) / intervals * width)});
    }
    return ticks;
}
