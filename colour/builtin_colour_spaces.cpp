/*
 * Turns colour-space names in many spellings into positions in two fixed label lists, and input
 * positions into OpenColorIO names. A lookup folds the name once, then tries three readings in a
 * fixed order: a label of the caller's list, a decimal position, an alias. The tables are
 * compile-time constants, while the lists and the alias map are function-local statics, built on
 * the first call and only read afterwards. One alias map serves both lists, so its answer is a
 * label that must still be found in the caller's list.
 */
#include "colour/builtin_colour_spaces.h"

#include <array>
#include <charconv>
#include <map>
#include <utility>

#include "foundation/text.h"
#include "model/grading_params.h"

namespace {

struct InputSpaceEntry {
    GradeInputSpace index;
    const char* label;
    const char* ocio_name;  // null: the studio configuration has no such space
};

constexpr std::array<InputSpaceEntry, 8> kInputSpaces{{
    {kInputLinearAcescg, "Linear ACEScg", "ACEScg"},
    {kInputSrgb, "sRGB", "sRGB Encoded Rec.709 (sRGB)"},
    {kInputAces2065, "ACES2065-1 (AP0)", "ACES2065-1"},
    {kInputAdobeRgb, "Adobe RGB", "Gamma 2.2 Encoded AdobeRGB"},
    {kInputProPhotoRgb, "ProPhoto RGB", nullptr},
    {kInputLinearSrgb, "Linear sRGB / Rec.709", "Linear Rec.709 (sRGB)"},
    {kInputArriLogC3, "ARRI LogC3 (EI 800)", "ARRI LogC3 (EI800)"},
    {kInputArriLogC4, "ARRI LogC4", "ARRI LogC4"},
}};

// Run at compile time, because BuiltinSpaceOcioName subscripts the table with the index directly:
// two swapped rows stop the build instead of giving another space's name.
constexpr bool InputSpacesInIndexOrder() {
    for (std::size_t i = 0; i < kInputSpaces.size(); ++i)
        if (kInputSpaces[i].index != static_cast<int32_t>(i)) return false;
    return true;
}
static_assert(InputSpacesInIndexOrder(), "a list position is the stored index of its input space");

constexpr std::array<const char*, 8> kDisplaySpaces{
    "Linear ACEScg",       "sRGB",       "Rec. 709 (Gamma 2.4)", "DCI-P3 (Gamma 2.6)",
    "Rec. 2020 (SDR 2.4)", "Display P3", "ACES 1.0 SDR (sRGB)",  "ACES 2.0 SDR (sRGB)",
};

// Folded aliases of both lists and the label each names. An alias only counts
// for a list that holds its label.
const std::map<std::string, std::string, std::less<>>& FoldedAliases() {
    static const std::map<std::string, std::string, std::less<>> aliases = [] {
        const std::pair<std::array<const char*, 4>, const char*> groups[] = {
            {{"acescg", "linearacescg", "linear", "lin"}, "Linear ACEScg"},
            {{"srgb"}, "sRGB"},
            {{"ap0", "aces2065", "aces20651"}, "ACES2065-1 (AP0)"},
            {{"adobergb"}, "Adobe RGB"},
            {{"prophoto", "prophotorgb"}, "ProPhoto RGB"},
            {{"linearsrgb", "linearrec709", "linsrgb"}, "Linear sRGB / Rec.709"},
            {{"logc3", "arrilogc3"}, "ARRI LogC3 (EI 800)"},
            {{"logc4", "arrilogc4"}, "ARRI LogC4"},
            {{"rec709", "rec709gamma24", "bt709"}, "Rec. 709 (Gamma 2.4)"},
            {{"dcip3", "p3", "p3dci"}, "DCI-P3 (Gamma 2.6)"},
            {{"rec2020", "bt2020"}, "Rec. 2020 (SDR 2.4)"},
            {{"displayp3", "p3d65"}, "Display P3"},
            {{"aces1", "aces10", "aces1sdr"}, "ACES 1.0 SDR (sRGB)"},
            {{"aces2", "aces20", "aces2sdr"}, "ACES 2.0 SDR (sRGB)"},
        };
        std::map<std::string, std::string, std::less<>> map;
        // A group with fewer than four aliases leaves null pointers in its array, and making a
        // std::string from one is undefined, hence the check. Aliases must be written already
        // folded, as the lookup key is: "rec-709" here would never match.
        for (const auto& [names, label] : groups)
            for (const char* name : names)
                if (name != nullptr) map.emplace(name, label);
        return map;
    }();
    return aliases;
}

// Plain ranges instead of std::isalnum, which follows the locale and is undefined for negative
// char values. The bytes of non-ASCII UTF-8 letters fall outside, so folding drops them.
bool IsAsciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Also true for an empty text, so BuiltinSpaceIndexOf turns away an empty folded name before
// asking.
bool IsAllDigits(std::string_view text) { return text.find_first_not_of("0123456789") == std::string_view::npos; }

int32_t IndexOfLabel(const std::vector<std::string>& list, std::string_view label) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == label) return static_cast<int32_t>(i);
    return -1;
}

int32_t IndexOfFoldedLabel(const std::vector<std::string>& list, std::string_view folded) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (FoldColorSpaceName(list[i]) == folded) return static_cast<int32_t>(i);
    return -1;
}

// A folded name made only of digits: its number when it indexes the list.
int32_t IndexOfNumber(const std::vector<std::string>& list, std::string_view digits) {
    uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Overflow of 64 bits comes back as an error, and the range is checked before the cast:
    // 4294967296 gives -1 instead of wrapping to 0.
    if (error != std::errc() || end != digits.data() + digits.size() || number >= list.size()) return -1;
    return static_cast<int32_t>(number);
}

}  // namespace

const std::vector<std::string>& BuiltinInputSpaceNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> labels;
        for (const InputSpaceEntry& entry : kInputSpaces) labels.emplace_back(entry.label);
        return labels;
    }();
    return names;
}

const std::vector<std::string>& DisplaySpaceNames() {
    static const std::vector<std::string> names(kDisplaySpaces.begin(), kDisplaySpaces.end());
    return names;
}

const std::vector<const char*>& ColorSpaceChoices() {
    // The pointers borrow from the static list, which is const once built, so they stay valid
    // between calls.
    static const std::vector<const char*> choices = CStringPointers(BuiltinInputSpaceNames());
    return choices;
}

std::string FoldColorSpaceName(std::string_view name) {
    std::string folded;
    for (char c : name)
        if (IsAsciiLetterOrDigit(c)) folded.push_back(c);
    return LowercaseAscii(std::move(folded));
}

int32_t BuiltinSpaceIndexOf(std::string_view name, const std::vector<std::string>& list) {
    const std::string folded = FoldColorSpaceName(name);
    if (folded.empty()) return -1;
    // Labels come before numbers and aliases. "Rec.709" folds to "rec709", which equals no folded
    // label and is not a number; its alias then names "Rec. 709 (Gamma 2.4)", giving 2 in the
    // display list and -1 in the input list.
    if (const int32_t index = IndexOfFoldedLabel(list, folded); index >= 0) return index;
    // Folding dropped any sign, so "-1" reads as 1.
    if (IsAllDigits(folded)) return IndexOfNumber(list, folded);
    const auto alias = FoldedAliases().find(folded);
    if (alias == FoldedAliases().end()) return -1;
    return IndexOfLabel(list, alias->second);
}

// Takes positions of the input list only: 2 gives "ACES2065-1", although display entry 2 is Rec.
// 709.
std::string BuiltinSpaceOcioName(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(kInputSpaces.size())) return {};
    const InputSpaceEntry& entry = kInputSpaces[static_cast<std::size_t>(index)];
    return entry.ocio_name != nullptr ? entry.ocio_name : entry.label;
}
