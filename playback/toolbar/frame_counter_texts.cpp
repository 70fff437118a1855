/*
 * Builds display strings from the values handed in, without stored state. The counter's tip and
 * its combined text share one place part, so they agree.
 */
#include "playback/toolbar/frame_counter_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr const char* kCounterDot = " \xC2\xB7 ";  // " · "
constexpr float kSilentGain = 1.0f / 4096.0f;      // 2^-12

}  // namespace

FrameCounterTexts MakeFrameCounterTexts(int32_t start, int32_t index, int32_t count, bool show_timecode,
                                        const std::function<std::string(int64_t frame)>& timecode) {
    // Widened before adding, so a start near the int32 limit cannot overflow. Start 1001 with
    // index 0 of 240 gives frame 1001 and the place "1 / 240".
    const int64_t frame = int64_t{start} + index;
    const std::string place = std::to_string(int64_t{index} + 1) + " / " + std::to_string(std::max(count, 0));
    FrameCounterTexts texts;
    texts.primary = show_timecode && timecode ? timecode(frame) : std::to_string(frame);
    texts.frame_tip = "frame " + std::to_string(frame) + kCounterDot + place;
    texts.combined = texts.primary + kCounterDot + place;
    return texts;
}

std::string DifferenceGainLabel(int32_t gain) { return "x" + std::to_string(std::clamp(gain, 1, 16)); }

TimelineLegendTips TimelineLegendTexts(const std::string& in_text, const std::string& out_text,
                                       const std::string& paint_shortcut) {
    TimelineLegendTips tips;
    tips.range_tip =
        "In " + in_text + kCounterDot + "Out " + out_text + kCounterDot + "right-click: set, type, reset, lock";
    tips.paint_tip = "paint-overs (" + paint_shortcut + ")";
    tips.cache_tip = "RAM cache";
    return tips;
}

std::string PeakDbLabel(float gain) {
    // The negated test also catches NaN, so the logarithm below gets only gains above 2^-12.
    if (!(gain > kSilentGain)) return "\u2212\u221E dB";
    const long decibels = std::lround(20.0 * std::log10(static_cast<double>(gain)));
    // Tested after rounding, so 1.05 (0.42 dB) shows no sign, while 2.0 (6.02 dB) gives "+6 dB".
    if (decibels == 0) return "0 dB";
    // The sign is written separately, so labs keeps to_string from adding a hyphen of its own.
    return (decibels > 0 ? "+" : "\u2212") + std::to_string(std::labs(decibels)) + " dB";
}
