#pragma once
// Where a frame ruler puts its ticks: on round frame numbers (multiples of 1,
// 2, 5, 10, 20, 50, ...), spaced widely enough for their labels.
#include <cstdint>
#include <vector>

struct RulerTick {
    int32_t frame_offset = 0;  // from the first frame shown
    float x_offset = 0.0f;     // from the strip's left edge

    bool operator==(const RulerTick&) const = default;
};

// The ticks of a strip `width` pixels wide showing `count` frames from
// `first`. No ticks for a count or a width of 0 or less; one tick at the left
// edge for a single frame. Otherwise the step is the smallest of 1, 2, 5, 10,
// ... 1000000000 whose on-screen distance is at least `min_spacing` (1000000000
// when none is), and a tick falls on every frame number that is a multiple of
// the step (negative numbers included), from the first one at or after
// `first` to the last frame shown.
std::vector<RulerTick> FrameRulerTicks(int32_t first, int32_t count, float width, float min_spacing);
