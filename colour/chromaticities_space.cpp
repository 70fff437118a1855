/*
 * Finds the attribute holding a file's primaries, parses its text into eight doubles and compares
 * them with two reference sets. The rank is tested first, so nothing is searched or parsed when a
 * better name is known. Every failing stage gives the same -1, so a caller cannot tell a missing
 * attribute from a malformed one.
 */
#include "colour/chromaticities_space.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "foundation/text.h"
#include "model/grading_params.h"

namespace {

using Chromaticities = std::array<double, 8>;

constexpr Chromaticities kAcesAp0{0.7347, 0.2653, 0.0, 1.0, 0.0001, -0.077, 0.32168, 0.33767};
constexpr Chromaticities kAcesAp1{0.713, 0.293, 0.165, 0.83, 0.128, 0.044, 0.32168, 0.33767};
constexpr double kTolerance = 0.002;
constexpr int32_t kFirstRankToConsultPrimaries = 5;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    return at;
}

// Exactly eight finite numbers; between two of them blanks and tabs with at
// most one comma among them. Blanks may lead and trail, and one comma may
// follow the last number. from_chars reads them whatever the locale.
std::optional<Chromaticities> ReadEightNumbers(std::string_view text) {
    Chromaticities values{};
    std::size_t at = SkipBlanks(text, 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            const std::size_t before = at;
            at = SkipBlanks(text, at);
            // Takes one comma at most. In "0.7,,0.2" the second comma is left for from_chars,
            // which fails on it; in "0.7-0.2" nothing is skipped and the test below refuses it.
            if (at < text.size() && text[at] == ',') at = SkipBlanks(text, at + 1);
            if (at == before) return std::nullopt;  // two numbers must be separated
        }
        const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), values[i]);
        // from_chars accepts "inf" and "nan" as numbers, so they are turned away here.
        if (error != std::errc() || !std::isfinite(values[i])) return std::nullopt;
        at = static_cast<std::size_t>(end - text.data());
    }
    at = SkipBlanks(text, at);
    if (at < text.size() && text[at] == ',') at = SkipBlanks(text, at + 1);
    if (at != text.size()) return std::nullopt;
    return values;
}

bool Matches(const Chromaticities& values, const Chromaticities& reference) {
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!(std::fabs(values[i] - reference[i]) <= kTolerance)) return false;
    return true;
}

// The pointer leads into `metadata` and lives no longer than it. When names differ only in letter
// case, the first one met wins.
const std::string* FindChromaticities(const ClipMetadata& metadata) {
    for (const auto& [name, value] : metadata)
        if (ToLowerAscii(name) == "chromaticities") return &value;
    return nullptr;
}

}  // namespace

int32_t BuiltinSpaceFromChromaticities(const ClipMetadata& metadata, int32_t best_name_rank) {
    if (best_name_rank < kFirstRankToConsultPrimaries) return -1;
    const std::string* text = FindChromaticities(metadata);
    if (text == nullptr) return -1;
    const std::optional<Chromaticities> values = ReadEightNumbers(*text);
    if (!values) return -1;
    if (Matches(*values, kAcesAp0)) return kInputAces2065;
    if (Matches(*values, kAcesAp1)) return kInputLinearAcescg;
    return -1;
}
