/*
 * Shapes counter and label texts from timecodes, seconds and scales, clamping values before they
 * are cast to integers.
 */
#include "playback/timecode/timecode_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/timecode.h"
#include "playback/timecode/drop_frame_choice.h"
#include "playback/playlist_rows/playlist_access.h"

std::string ShortTimecodeText(int64_t frame, double fps, bool drop_frame) {
    std::string text = FormatTimecode(frame, fps, drop_frame);
    const size_t last = text.find_last_of(":;");
    if (last != std::string::npos) text.erase(last);
    // One group at most is removed: "00:00:05:10" becomes "00:00:05" and then "00:05".
    if (text.size() >= 3 && text.compare(0, 3, "00:") == 0) text.erase(0, 3);
    return text;
}

std::string FormatHms(double seconds) {
    constexpr double kMostSeconds = 360000000.0;  // 100000 hours
    // NaN fails every comparison, so it lands on 0 like a negative value.
    const double held = seconds > 0.0 ? std::min(seconds, kMostSeconds) : 0.0;
    // Fractions are dropped, not rounded: 3725.9 gives 01:02:05.
    const long long whole = static_cast<long long>(held);
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    return text;
}

std::string ProxyTierLabel(float scale) {
    // Written as a negation so that NaN ends here too.
    if (!(scale > 0.0f)) return "?";
    const double divisor = std::round(1.0 / static_cast<double>(scale));
    if (!(divisor > 1.0)) return "1/1";
    // Tiny scales give divisors too large for the cast, hence the limit. A scale of 0.3 gives
    // 3.33, shown as "1/3".
    return "1/" + std::to_string(static_cast<long long>(std::min(divisor, 1e15)));
}

std::string ScaleFractionLabel(float scale) {
    if (scale >= 0.999999f) return "1/1";
    if (!(scale > 0.0f)) return "1/1";  // no divisor to show for a scale of nothing
    const double divisor = std::floor(1.0 / static_cast<double>(scale) + 0.5);
    return "1/" + std::to_string(static_cast<long long>(std::min(divisor, 1e15)));
}
