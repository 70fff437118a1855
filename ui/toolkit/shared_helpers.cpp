#include "ui/toolkit/shared_helpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "playback/clip_file_list.h"
#include "ui/keyboard_layout.h"
#include "ui/keymap.h"
#include "ui/shortcut_label.h"

namespace {

constexpr int32_t kToggleFullscreenCommand = 5;
constexpr int kEscapeKey = 526;
constexpr size_t kMaxVersionDigits = 9;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpeechTail(char c) { return IsBlank(c) || c == ',' || c == '-' || c == '.' || c == ':' || c == ';'; }

int32_t DigitsValue(std::string_view text, size_t from) {
    int32_t value = 0;
    for (size_t i = from; i < text.size() && i - from < kMaxVersionDigits && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// U+00A0 (C2 A0) and U+202F (E2 80 AF) become one plain space each.
std::string NormalizeNoBreakSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 2) == "\xC2\xA0") {
            out += ' ';
            i += 1;
        } else if (text.substr(i, 3) == "\xE2\x80\xAF") {
            out += ' ';
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

int HexNibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Distance of p to the edge s->e, positive on the inner side of a
// counter-clockwise (in y-down terms: d > 0) triangle.
float EdgeDistance(EdgePoint p, EdgePoint s, EdgePoint e) {
    const float length = std::hypot(e.x - s.x, e.y - s.y);
    if (length == 0.0f) return -1e9f;
    return -((p.x - s.x) * (e.y - s.y) - (p.y - s.y) * (e.x - s.x)) / length;
}

}  // namespace

std::string TrimWhitespace(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::string TrimSpeechText(std::string_view text) {
    const std::string normal = NormalizeNoBreakSpaces(text);
    size_t begin = 0;
    size_t end = normal.size();
    while (begin < end && IsBlank(normal[begin])) ++begin;
    while (end > begin && IsSpeechTail(normal[end - 1])) --end;
    return normal.substr(begin, end - begin);
}

int32_t VersionNumberOf(std::string_view text) {
    if (text.empty()) return -1;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if ((text[i] == 'v' || text[i] == 'V') && IsDigit(text[i + 1])) return DigitsValue(text, i + 1);
    }
    if (std::all_of(text.begin(), text.end(), IsDigit)) return DigitsValue(text, 0);
    return -1;
}

std::vector<int32_t> VersionIndicesSorted(const std::vector<std::string>& names) {
    std::vector<std::pair<int32_t, int32_t>> found;  // (version, index)
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty()) continue;
        const int32_t version = VersionNumberOf(names[i]);
        if (version != -1) found.emplace_back(version, static_cast<int32_t>(i));
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int32_t> indices;
    indices.reserve(found.size());
    for (const auto& entry : found) indices.push_back(entry.second);
    return indices;
}

bool HexDecode(std::string_view text, std::vector<uint8_t>& out) {
    out.clear();
    if (text.size() % 2 != 0) return false;
    out.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexNibble(text[i]);
        const int low = HexNibble(text[i + 1]);
        if (high < 0 || low < 0) {
            out.clear();
            return false;
        }
        out.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return true;
}

float PercentOf(uint64_t total, uint64_t done) {
    if (total == 0) return 0.0f;
    return static_cast<float>(static_cast<double>(done) * 100.0 / static_cast<double>(total));
}

int32_t SaturatingAddNonNeg(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + static_cast<int64_t>(b);
    if (sum >= static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return std::numeric_limits<int32_t>::max();
    if (sum <= 0) return 0;
    return static_cast<int32_t>(sum);
}

int32_t ScaleSize(int32_t size, float factor) {
    if (factor == 1.0f) return size;
    const float scaled = std::round(static_cast<float>(size) * factor);
    // Compared as a float: NaN, 0 and anything past the 32-bit range keep the size.
    if (!(scaled > 0.0f) || scaled >= 2147483648.0f) return size;
    return static_cast<int32_t>(scaled);
}

std::string NameOrOverride(const std::string& own_name, const std::string& override_name, bool prefer_override) {
    return prefer_override && !override_name.empty() ? override_name : own_name;
}

std::string FirstPathOr(const ClipFileList& list, const std::string& fallback) {
    return list.IsEmpty() ? fallback : list.FirstPath();
}

float TriangleEdgeDistance(EdgePoint p, EdgePoint a, EdgePoint b, EdgePoint c) {
    const float d = (c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x);
    if (std::fabs(d) < 1e-6f) return -1e9f;
    if (d < 0.0f) std::swap(b, c);
    return std::min({EdgeDistance(p, a, b), EdgeDistance(p, b, c), EdgeDistance(p, c, a)});
}

SharedPathList EmptySharedList() {
    // Never destroyed before its last reader: a function-local static is
    // built once, thread-safely, and lives until exit.
    static const SharedPathList empty = std::make_shared<const std::vector<std::string>>();
    return empty;
}

std::string ShortcutLabelSkippingEscape(bool skip_escape) {
    KeyBinding primary = BindingOf(PrimaryKeymap(), kToggleFullscreenCommand);
    KeyBinding secondary = BindingOf(SecondaryKeymap(), kToggleFullscreenCommand);
    if (skip_escape) {
        if (primary.key == kEscapeKey) primary = KeyBinding{};
        if (secondary.key == kEscapeKey) secondary = KeyBinding{};
        if (primary.key == 0 && secondary.key == 0) return "";
    }
    return FormatShortcutPair(primary, secondary, KeyboardLayoutTable(), ShortcutModifierNames());
}
