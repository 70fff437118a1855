/*
 * Builds the counter's texts from 64-bit sums, so a start near the int32_t limit plus an index, or
 * index + 1, cannot overflow. Start 1001, index 0 and count 240 give "1001 · 1 / 240".
 */
#include "playback/frame_counter_texts.h"

#include <algorithm>

namespace {

constexpr const char* kCounterDot = " \xC2\xB7 ";  // " · "

}  // namespace

FrameCounterTexts MakeFrameCounterTexts(int32_t start, int32_t index, int32_t count, bool show_timecode,
                                        const std::function<std::string(int64_t frame)>& timecode) {
    const int64_t frame = int64_t{start} + index;
    const std::string place = std::to_string(int64_t{index} + 1) + " / " + std::to_string(std::max(count, 0));
    FrameCounterTexts texts;
    // An empty `timecode` function falls back to the number, since calling it would throw.
    texts.primary = show_timecode && timecode ? timecode(frame) : std::to_string(frame);
    texts.frame_tip = "frame " + std::to_string(frame) + kCounterDot + place;
    texts.combined = texts.primary + kCounterDot + place;
    return texts;
}

std::string DifferenceGainLabel(int32_t gain) { return "x" + std::to_string(std::clamp(gain, 1, 16)); }
