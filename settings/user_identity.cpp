#include "settings/user_identity.h"

#include <algorithm>
#include <array>

#include "foundation/fnv1a.h"
#include "foundation/name_checks.h"
#include "foundation/text.h"

namespace {

// The blanks that initials pass over.
bool IsInitialsBlank(char32_t c) {
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200F) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || (c >= 0x205F && c <= 0x2064) || c == 0x3000 ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF;
}

bool InCodeRange(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

char32_t UpperCaseForInitials(char32_t c) {
    const char32_t upper = SimpleUpperCase(c);
    return (upper >= 0xD800 && upper <= 0xDFFF) || upper > 0x10FFFF ? 0xFFFD : upper;
}

// The characters a name shown to others may not carry.
bool IsDroppedFromAuthorName(char32_t c) {
    return c <= 0x1F || InCodeRange(c, 0x7F, 0x9F) || c == 0x061C || c == 0xFFFD || c == 0x200E || c == 0x200F ||
           InCodeRange(c, 0x202A, 0x202E) || InCodeRange(c, 0x2066, 0x2069);
}

std::size_t CharacterStartAtOrBefore(std::string_view text, std::size_t cut) {
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

constexpr std::size_t kLongestAuthorStampName = 128;
constexpr std::array<std::string_view, 2> kPublicGoogleMailDomains{"gmail.com", "googlemail.com"};

}  // namespace

namespace {

// The first two visible characters of `name`, upper-cased; "ME" for none.
std::string FirstTwoVisibleCharacters(std::string_view name) {
    std::string initials;
    int collected = 0;
    for (std::size_t at = 0; at < name.size() && collected < 2;) {
        const Utf8Character c = DecodeUtf8At(name, at);
        at += std::max<std::size_t>(c.length, 1);
        if (IsInitialsBlank(c.code_point)) continue;
        AppendUtf8(initials, UpperCaseForInitials(c.code_point));
        ++collected;
    }
    return collected == 0 ? "ME" : initials;
}

}  // namespace

std::string InitialsOf(std::string_view name) {
    // A person is known by the first letters of the names they go by ("Ana
    // Müller" is "AM", never "AN"); a single word keeps its first two.
    std::string firsts;
    int words = 0;
    bool in_word = false;
    for (std::size_t at = 0; at < name.size() && words < 2;) {
        const Utf8Character c = DecodeUtf8At(name, at);
        const std::size_t length = std::max<std::size_t>(c.length, 1);
        const bool blank = IsInitialsBlank(c.code_point);
        if (!blank && !in_word) {
            firsts.append(name.substr(at, length));
            ++words;
        }
        in_word = !blank;
        at += length;
    }
    return FirstTwoVisibleCharacters(words >= 2 ? std::string_view(firsts) : name);
}

AuthorStamp MakeAuthorStamp(std::string_view display_name, int32_t rgb, std::string_view system_user_name) {
    AuthorStamp stamp{"", -1};
    if (display_name.empty() || display_name == system_user_name) return stamp;
    std::string cleaned;
    for (std::size_t at = 0; at < display_name.size();) {
        const Utf8Character c = DecodeUtf8At(display_name, at);
        at += std::max<std::size_t>(c.length, 1);
        if (c.well_formed && !IsDroppedFromAuthorName(c.code_point)) AppendUtf8(cleaned, c.code_point);
    }
    if (cleaned.size() > kLongestAuthorStampName)
        cleaned.resize(CharacterStartAtOrBefore(cleaned, kLongestAuthorStampName));
    if (!IsCleanDisplayName(cleaned)) return stamp;
    stamp.name = std::move(cleaned);
    stamp.rgb = rgb < 0 ? -1 : (rgb & 0xFFFFFF);
    return stamp;
}

bool IsPlausibleEmail(std::string_view text) {
    if (text.size() < 3 || text.size() > 254) return false;
    const std::size_t at = text.find('@');
    if (at == std::string_view::npos || at == 0 || at == text.size() - 1) return false;
    if (text.find('@', at + 1) != std::string_view::npos) return false;
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
}

bool IsPublicGoogleMailAddress(std::string_view email) {
    const std::size_t first = email.find_first_not_of(" \t");
    if (first == std::string_view::npos) return false;
    email = email.substr(first, email.find_last_not_of(" \t") - first + 1);
    const std::size_t at = email.find('@');
    if (at == std::string_view::npos || at == 0) return false;
    const std::string domain = ToLowerAscii(email.substr(at + 1));
    return std::find(kPublicGoogleMailDomains.begin(), kPublicGoogleMailDomains.end(), domain) !=
           kPublicGoogleMailDomains.end();
}

UserIdentity ResolveProfileIdentity(const UserIdentity& profile, std::string_view system_user_name) {
    UserIdentity identity;
    identity.name = TrimIdentityField(profile.name);
    if (identity.name.empty()) identity.name = system_user_name.empty() ? "User" : std::string(system_user_name);
    identity.email = TrimIdentityField(profile.email);
    return identity;
}

std::array<float, 4> ColourOfDisplayName(std::string_view name) {
    const uint64_t h = Fnv1a64(name);
    const auto channel = [](uint64_t part) { return static_cast<float>(part % 100) / 200.0f + 0.3f; };
    return {channel(h), channel(h / 100), channel(h / 10000), 1.0f};
}
