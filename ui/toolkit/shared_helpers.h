#pragma once
// Small pure helpers that several panels share: text trimming, version
// numbers in names, hexadecimal decoding, percentages, saturating sums and
// the edge distance used by the stroke rasteriser.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ClipFileList;

// Without leading and trailing ' ', '\t', '\r' and '\n'.
std::string TrimWhitespace(std::string_view text);

// No-break spaces (U+00A0, U+202F) become plain spaces; then leading blanks
// (space, tab, line feed, carriage return) and trailing blanks or trailing
// ',', '-', '.', ':', ';' in any mix are removed.
std::string TrimSpeechText(std::string_view text);

// The number after the first 'v'/'V' that is followed by a digit (at most 9
// digits); else the value of the first 9 digits of an all-digit text; else -1.
int32_t VersionNumberOf(std::string_view text);

// Indices of the non-empty names that carry a version number, ordered by it
// (equal numbers keep their input order).
std::vector<int32_t> VersionIndicesSorted(const std::vector<std::string>& names);

// Two hexadecimal digits per byte, high nibble first. False (and `out`
// emptied) for an odd length or a character that is not a hex digit.
bool HexDecode(std::string_view text, std::vector<uint8_t>& out);

// done x 100 / total in double precision; 0 when total is 0.
float PercentOf(uint64_t total, uint64_t done);

// a + b without overflow: INT32_MAX at 2^31 or more, 0 when not positive.
int32_t SaturatingAddNonNeg(int32_t a, int32_t b);

// `size` x `factor` rounded half away from zero (in single precision), for a
// picture's width under its pixel aspect; `size` itself when the factor is
// exactly 1 or the result is not a positive 32-bit size.
int32_t ScaleSize(int32_t size, float factor);

// `override_name` when preferred and not empty, else `own_name`.
std::string NameOrOverride(const std::string& own_name, const std::string& override_name, bool prefer_override);

// The first path of the list, or `fallback` when it is empty.
std::string FirstPathOr(const ClipFileList& list, const std::string& fallback);

struct EdgePoint {
    float x = 0.0f;
    float y = 0.0f;
};

// Signed distance from p to the nearest edge of triangle abc, positive inside,
// whatever the winding; -1e9 for a degenerate triangle.
float TriangleEdgeDistance(EdgePoint p, EdgePoint a, EdgePoint b, EdgePoint c);

using SharedPathList = std::shared_ptr<const std::vector<std::string>>;

// A new reference to the one process-wide empty path list, so that slots
// holding shared path lists never start null.
SharedPathList EmptySharedList();

// The shortcut label of "Toggle Fullscreen" in the two key maps; with
// `skip_escape` a chord on the Escape key counts as unbound and two unbound
// chords give "". Main thread.
std::string ShortcutLabelSkippingEscape(bool skip_escape);
