/*
 * Parses typed numbers with std::from_chars, handling the leading white space and plus sign which
 * that function refuses. Failures come back as an empty optional, and the whole-text readers also
 * refuse anything but white space after the number.
 */
#include "foundation/number_text.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

#include "foundation/text.h"

namespace {

std::size_t SkipSpace(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsCSpace(text[at])) ++at;
    return at;
}

}  // namespace

std::optional<LeadingInteger> ReadLeadingInteger(std::string_view text) {
    std::size_t at = SkipSpace(text);
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    if (first == last || *first < '0' || *first > '9') return std::nullopt;  // from_chars would take a second sign
    // Reading the unsigned digits into 64 bits lets the sign be applied without overflow before
    // the 32-bit range test: "-2147483648" passes, "2147483648" does not.
    int64_t magnitude = 0;
    const auto [end, error] = std::from_chars(first, last, magnitude);
    if (error != std::errc()) return std::nullopt;
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    LeadingInteger result;
    result.value = static_cast<int32_t>(value);
    // For "20x" the rest is "x", so the value is 20 and whole_text is false.
    result.whole_text = !HasNonSpace(std::string_view(end, static_cast<std::size_t>(last - end)));
    return result;
}

std::optional<int32_t> ReadWholeInteger(std::string_view text) {
    const auto number = ReadLeadingInteger(text);
    if (!number || !number->whole_text) return std::nullopt;
    return number->value;
}

std::optional<double> ReadWholeDecimal(std::string_view text) {
    std::size_t at = SkipSpace(text);
    if (at < text.size() && text[at] == '+') ++at;  // from_chars takes a minus only
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // from_chars reads "inf" and "nan" without an error, hence the isfinite test; "1e999" is
    // refused through the error code.
    if (first == last || error != std::errc() || !std::isfinite(value)) return std::nullopt;
    if (HasNonSpace(std::string_view(end, static_cast<std::size_t>(last - end)))) return std::nullopt;
    return value;
}
