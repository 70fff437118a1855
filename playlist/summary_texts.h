#pragma once
// The media panel's summary texts: the playlist title from its file, the
// length line under it ("3 shots · 00:01:12:05"), the session window's short
// duration ("12 clips · 4 min 05 s"), the " · " join of a row's details and
// the cutting of a text to a pixel width. Pure: values in, new strings out.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The separator of every summary line: a space, U+00B7 MIDDLE DOT, a space.
inline constexpr std::string_view kSummarySeparator = " \xC2\xB7 ";

// The file name without its folders and its last extension; "Untitled
// playlist" for an empty path or a path ending in a folder separator. A name
// that starts with its only dot (".hidden") is kept whole.
std::string PlaylistTitleFromPath(std::string_view path);

// One row as the length line counts it.
struct PlaylistLengthEntry {
    int32_t frame_count = 0;  // 0 or less: the length is not known yet
    double frame_rate = 0.0;  // not above 0: counted at 24
};

struct PlaylistLengthSummaryResult {
    std::string text;  // "3 shots · 00:00:04:00 · 1 unknown"
    int64_t entry_count = 0;
    int32_t unknown_count = 0;  // entries without a known frame count
    int64_t total_frames = 0;   // the summed duration in frames of the base rate
    double base_rate = 24.0;    // the first known entry's rate (24 when unusable)
};

// Sums the rows' durations and writes them as a time code at the rate of the
// first row whose length is known.
PlaylistLengthSummaryResult PlaylistLengthSummary(const std::vector<PlaylistLengthEntry>& entries);

// "Empty playlist" for no clips; else "N clip(s) · " and the seconds rounded
// to whole seconds as "59 s", "1 min 00 s" or "1 h 02 min".
std::string PlaylistDurationText(int32_t clip_count, double seconds);

// "a · b", then " · c" when `has_third` is set.
std::string JoinFactsLine(std::string_view first, std::string_view second, std::string_view third, bool has_third);

// Measures a text's width in pixels (the interface passes its current font).
using TextWidthMeasure = std::function<float(std::string_view text)>;

// The text itself when it fits `width` (or is empty, or the width is not
// positive); else the longest prefix, cut between UTF-8 characters, that
// fits together with "...", followed by "..." ("..." alone when even that
// does not fit).
std::string TruncateToWidth(std::string_view text, float width, const TextWidthMeasure& measure);
