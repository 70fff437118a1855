#pragma once
// The texts of the skinned toolbar's frame counter and the label of the
// true-difference gain. Pure functions.
#include <cstdint>
#include <functional>
#include <string>

struct FrameCounterTexts {
    std::string primary;    // the frame number, or its timecode
    std::string frame_tip;  // "frame 1001 · 1 / 240"
    std::string combined;   // "1001 · 1 / 240"
};

// With f = start + index, p = index + 1 and t = the count (0 when negative):
// primary is the timecode of f when timecode is shown and `timecode` is set,
// else f; frame_tip "frame f · p / t"; combined primary + " · p / t".
FrameCounterTexts MakeFrameCounterTexts(int32_t start, int32_t index, int32_t count, bool show_timecode,
                                        const std::function<std::string(int64_t frame)>& timecode);

// "x" and the gain limited to 1 .. 16.
std::string DifferenceGainLabel(int32_t gain);
