/*
 * Builds the short texts that describe a playlist: its title, its length, joined facts and text
 * cut to a width. The functions share no state and work from their arguments alone. Rates and
 * durations are brought into a finite range before they are divided or cast to integers.
 */
#include "playlist/summary_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr std::string_view kUntitled = "Untitled playlist";
constexpr std::string_view kEllipsis = "...";
constexpr double kDefaultRate = 24.0;
// Far beyond any real playlist, and small enough that every sum, product and
// cast below stays exact and defined.
constexpr double kSecondsCap = 1.0e12;

// A rate the sums can use: positive and finite, else the default.
double UsableRate(double rate) { return (rate > 0.0 && std::isfinite(rate)) ? rate : kDefaultRate; }

std::string Printf(const char* format, long long a, long long b) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// `rate` must be at least 1, which the caller ensures. 100 frames at 24 give 4 s and 4 frames
// over: 00:00:04:04.
std::string TimeCode(long long total_frames, long long rate) {
    const long long s = total_frames / rate;
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60,
                  total_frames % rate);
    return buffer;
}

std::string DurationWords(long long s) {
    if (s <= 59) return Printf("%lld s", s, 0);
    if (s <= 3599) return Printf("%lld min %02lld s", s / 60, s % 60);
    // From an hour on the seconds are dropped, not rounded: 3725 s is 62 minutes, less 60, so "1 h
    // 02 min".
    return Printf("%lld h %02lld min", s / 3600, s / 60 - 60 * (s / 3600));
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

}  // namespace

std::string PlaylistTitleFromPath(std::string_view path) {
    if (path.empty()) return std::string(kUntitled);
    const size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // Only the last extension goes, so "shots.v2.json" becomes "shots.v2". A dot in first place is
    // kept, or ".shots" would end up empty.
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return name.empty() ? std::string(kUntitled) : std::string(name);
}

PlaylistLengthSummaryResult PlaylistLengthSummary(const std::vector<PlaylistLengthEntry>& entries) {
    PlaylistLengthSummaryResult result;
    result.entry_count = static_cast<int64_t>(entries.size());
    bool base_found = false;
    double seconds = 0.0;
    for (const PlaylistLengthEntry& entry : entries) {
        if (entry.frame_count <= 0) {
            ++result.unknown_count;
            continue;
        }
        const double rate = UsableRate(entry.frame_rate);
        if (!base_found) {
            result.base_rate = rate;
            base_found = true;
        }
        // Clips of different rates are added as seconds and turned into frames at the first known
        // clip's rate: 48 frames at 24 and 60 at 30 make 4 s, so 96 frames.
        seconds += static_cast<double>(entry.frame_count) / rate;
    }
    const double frames = std::clamp(seconds * result.base_rate, 0.0, kSecondsCap);
    result.total_frames = std::max<int64_t>(std::llround(frames), 0);
    // The time code counts in whole frames per second: 23.976 becomes 24. A rate below 0.5 would
    // round to 0 and divide by zero, hence the lower bound of 1.
    const long long rate = std::max<long long>(std::llround(std::min(result.base_rate, kSecondsCap)), 1);

    result.text = std::to_string(result.entry_count) + (result.entry_count == 1 ? " shot" : " shots");
    result.text += kSummarySeparator;
    result.text += TimeCode(result.total_frames, rate);
    if (result.unknown_count > 0) {
        result.text += kSummarySeparator;
        result.text += std::to_string(result.unknown_count) + " unknown";
    }
    return result;
}

std::string PlaylistDurationText(int32_t clip_count, double seconds) {
    if (clip_count <= 0) return "Empty playlist";
    const double clean = std::isfinite(seconds) ? std::clamp(seconds, 0.0, kSecondsCap) : 0.0;
    // Rounds to the nearest second before the unit is chosen, so 59.5 reads "1 min 00 s".
    const auto whole = static_cast<long long>(std::trunc(clean + 0.5));
    std::string text = std::to_string(clip_count) + (clip_count == 1 ? " clip" : " clips");
    text += kSummarySeparator;
    text += DurationWords(whole);
    return text;
}

std::string JoinFactsLine(std::string_view first, std::string_view second, std::string_view third, bool has_third) {
    std::string line(first);
    line += kSummarySeparator;
    line += second;
    if (has_third) {
        line += kSummarySeparator;
        line += third;
    }
    return line;
}

std::string TruncateToWidth(std::string_view text, float width, const TextWidthMeasure& measure) {
    // Written as a negation so that a NaN width also returns the text uncut.
    if (text.empty() || !(width > 0.0f) || measure(text) <= width) return std::string(text);
    const float ellipsis = measure(kEllipsis);
    if (width <= ellipsis) return std::string(kEllipsis);
    // Widths grow with the prefix, so the longest fitting prefix is found by
    // walking character boundaries and keeping the last one that fits.
    size_t best = 0;
    for (size_t end = 1; end <= text.size(); ++end) {
        // Never cuts inside a UTF-8 character: for a two-byte letter, end = 1 is skipped. The size
        // test keeps the index inside the text.
        if (end < text.size() && IsContinuationByte(text[end])) continue;
        if (measure(text.substr(0, end)) + ellipsis > width) break;
        best = end;
    }
    // If not even one character fits, `best` is 0 and the ellipsis stands alone.
    std::string out(text.substr(0, best));
    out += kEllipsis;
    return out;
}
