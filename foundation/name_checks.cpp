#include "foundation/name_checks.h"

#include <algorithm>

#include "foundation/text.h"

namespace {

bool IsControlByte(unsigned char c) { return c < 32 || c == 127; }
bool IsPathSeparator(char c) { return c == '/' || c == ':' || c == '\\'; }
bool IsVariableSign(char c) { return c == '$' || c == '%'; }
bool IsUtf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::string LongerThanText(std::size_t longest) { return "is longer than " + std::to_string(longest) + " bytes"; }

// The first problem byte of a path part, or an empty text.
std::string PathPartByteProblem(std::string_view text) {
    for (char c : text) {
        if (IsControlByte(static_cast<unsigned char>(c))) return "has a control character";
        if (IsPathSeparator(c)) return "has a path separator";
        if (IsVariableSign(c)) return "has a variable sign ($ or %)";
    }
    return {};
}

// The largest length not above `limit` that ends on a character boundary of
// the text: a cut must not leave half a character for a JSON writer or a font
// to choke on. A character has at most three continuation bytes, so an
// ill-formed run of them moves the cut back no further than that.
std::size_t CharacterBoundaryAtOrBefore(std::string_view text, std::size_t limit) {
    std::size_t cut = std::min(limit, text.size());
    for (int step = 0; step < 3 && cut > 0 && cut < text.size(); ++step) {
        if (!IsUtf8Continuation(static_cast<unsigned char>(text[cut]))) break;
        --cut;
    }
    return cut;
}

// Characters a shown name may not hold: invisible or reordering marks let a
// name pass for another one.
bool IsHiddenOrMisleadingCharacter(char16_t c) {
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0xFFFD || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string CheckNameText(std::string_view text) {
    if (text.empty()) return "is empty";
    if (text.size() > kLongestNameBytes) return LongerThanText(kLongestNameBytes);
    if (std::any_of(text.begin(), text.end(), [](char c) { return IsControlByte(static_cast<unsigned char>(c)); }))
        return "has a control character";
    if (!IsValidUtf8(text)) return "is not UTF-8";
    return {};
}

bool IsValidNameText(std::string_view text) { return CheckNameText(text).empty(); }

std::string ValidNameOrEmpty(std::string_view name) {
    return IsValidNameText(name) ? std::string(name) : std::string();
}

bool IsValidUtf8(std::string_view text) {
    // The mending reader replaces exactly the ill-formed parts, and its
    // replacement is itself well-formed: the text is unchanged only when it
    // had nothing to mend.
    return SanitizeUtf8(text) == text;
}

std::string CheckPathPartText(std::string_view text) {
    if (text.empty()) return "is empty";
    if (text.size() > kLongestPathPartBytes) return LongerThanText(kLongestPathPartBytes);
    if (text == "." || text == "..") return "is a relative folder";
    if (std::string problem = PathPartByteProblem(text); !problem.empty()) return problem;
    if (!IsValidUtf8(text)) return "is not UTF-8";
    return {};
}

std::string FirstLineClipped(std::string_view text) {
    const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
    if (line.size() <= kLongestShownLineBytes) return std::string(line);
    constexpr std::string_view kEllipsis = "...";
    const std::size_t kept = CharacterBoundaryAtOrBefore(line, kLongestShownLineBytes - kEllipsis.size());
    return std::string(line.substr(0, kept)).append(kEllipsis);
}

bool IsCleanDisplayName(std::string_view text) {
    constexpr std::size_t kLongestDisplayNameBytes = 128;
    if (text.empty() || text.size() > kLongestDisplayNameBytes || !IsValidUtf8(text)) return false;
    const std::u16string units = Utf8ToWide(text);
    if (std::any_of(units.begin(), units.end(), IsHiddenOrMisleadingCharacter)) return false;
    return std::any_of(units.begin(), units.end(), [](char16_t c) { return c != u' '; });
}

std::string CheckShortText(std::string_view text) {
    if (text.size() > kShortTextLimitBytes) return "is longer than " + std::to_string(kShortTextLimitBytes) + " bytes";
    for (const char c : text)
        if (IsControlByte(static_cast<unsigned char>(c))) return "has a control character";
    if (!IsValidUtf8(text)) return "is not UTF-8";
    return {};
}
