/*
 * Finds the saved interface scale by searching the settings file's raw text. ReadEarlyDpiScale
 * loads the file, and EarlyDpiScaleFromText does the search, the number parsing and the range
 * check.
 */
#include "settings/early_dpi_scale.h"

#include <charconv>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "settings/session_config.h"

namespace {

constexpr float kMinScale = 0.5f;
constexpr float kMaxScale = 4.0f;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

float EarlyDpiScaleFromText(std::string_view text) {
    // The quotes are part of the search, so a longer key that merely ends in this name does not
    // match.
    const std::string quoted_key = '"' + std::string(kDpiScaleKey) + '"';
    const std::size_t key = text.find(quoted_key);
    if (key == std::string_view::npos) return 0.0f;
    std::size_t at = text.find(':', key + quoted_key.size());
    if (at == std::string_view::npos) return 0.0f;
    ++at;
    while (at < text.size() && IsSpace(text[at])) ++at;

    float value = 0.0f;
    const char* first = text.data() + at;
    // Does not skip leading white space, hence the loop above. It stops at the first character
    // outside the number: "1.25," gives 1.25.
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || end == first) return 0.0f;
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(value >= kMinScale && value <= kMaxScale)) return 0.0f;
    return value;
}

float ReadEarlyDpiScale() {
    try {
        std::ifstream in(SessionConfigPath(), std::ios::binary);
        if (!in) return 0.0f;
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return EarlyDpiScaleFromText(text);
    } catch (const std::exception&) {
        return 0.0f;  // an unusable profile folder: the default scale
    }
}
