#pragma once
// The texts of the skinned toolbar's frame counter, the timeline legend's
// tips, a track's waveform level and the label of the true-difference gain.
// Pure functions.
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

// The legend's range, paint-over and RAM-cache entries, also kept for the
// timeline's layout snapshot.
struct TimelineLegendTips {
    std::string range_tip;  // "In <in> · Out <out> · right-click: set, type, reset, lock"
    std::string paint_tip;  // "paint-overs (<shortcut>)"
    std::string cache_tip;  // "RAM cache"
    bool operator==(const TimelineLegendTips&) const = default;
};
TimelineLegendTips TimelineLegendTexts(const std::string& in_text, const std::string& out_text,
                                       const std::string& paint_shortcut);

// A linear gain in whole decibels: "0 dB", "+6 dB", "−6 dB" (minus sign
// U+2212); "−∞ dB" for a gain at or below 2^-12.
std::string PeakDbLabel(float gain);
