/*
 * Cleans, merges and labels names and e-mails, and moves them to and from the settings JSON. Typed
 * and stored text passes through TrimIdentityField, which repairs the UTF-8, trims and then cuts;
 * account and system values are used as given. An empty field means "not given", and the
 * fallbacks, the merge and the writer all test for it.
 */
#include "settings/interface_state_identity.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "foundation/text.h"
#include "settings/interface_state_json.h"
#include "settings/interface_state_keys.h"

namespace {

bool IsUnicodeWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Bytes after the first in a UTF-8 character have the form 10xxxxxx, so the top two bits decide.
bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The code point starting at `at` in well-formed UTF-8, and its length in bytes.
char32_t DecodeAt(std::string_view text, std::size_t at, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte alone gives the length, and the bytes that follow are read without a bounds
    // check, so the text must be well-formed.
    length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length == 1) return lead;
    // The mask keeps the lead byte's payload bits. For E2 80 89 the length is 3, the mask 0x0F and
    // the start value 2; the loop then makes 0x80 and 0x2009, a thin space.
    char32_t value = lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return value;
}

// The start of the code point that ends just before `end`.
std::size_t PreviousCodePointStart(std::string_view text, std::size_t end) {
    // `end` must be above 0 or this wraps around; the caller's loop condition ensures it.
    std::size_t start = end - 1;
    while (start > 0 && IsContinuationByte(text[start])) --start;
    return start;
}

std::string TrimUnicodeWhiteSpace(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t length = 0;
        if (!IsUnicodeWhiteSpace(DecodeAt(text, begin, length))) break;
        begin += length;
    }
    std::size_t end = text.size();
    // When the text is all white space, `begin` has already reached the end, so this loop does not
    // run and the result is empty.
    while (end > begin) {
        const std::size_t start = PreviousCodePointStart(text, end);
        std::size_t length = 0;
        if (!IsUnicodeWhiteSpace(DecodeAt(text, start, length))) break;
        end = start;
    }
    return std::string(text.substr(begin, end - begin));
}

// A missing member or one of another kind leaves `value` as it was.
void ReadTextMember(const nlohmann::json& settings, const char* key, std::string& value) {
    const nlohmann::json* member = detail::MemberOf(settings, key);
    if (member != nullptr && member->is_string()) value = member->get<std::string>();
}

}  // namespace

std::string TrimIdentityField(std::string_view text) {
    // The repair must come first, because the trimming decodes characters and relies on
    // well-formed text.
    std::string trimmed = TrimUnicodeWhiteSpace(SanitizeUtf8(text));
    if (trimmed.size() > kMaxIdentityFieldBytes) {
        // `trimmed[cut]` is the first byte to go. If it is a continuation byte, the cut would
        // split a character, so it moves back to that character's start: a two-byte letter at 253
        // and 254 leaves 253 bytes.
        std::size_t cut = kMaxIdentityFieldBytes;
        while (cut > 0 && IsContinuationByte(trimmed[cut])) --cut;
        trimmed.resize(cut);
    }
    return trimmed;
}

UserIdentity MakeTrimmedIdentity(std::string_view name, std::string_view email) {
    return {TrimIdentityField(name), TrimIdentityField(email)};
}

UserIdentity CopyWithTrimmedIdentity(const UserIdentity& current, const UserIdentity& typed) {
    UserIdentity merged = current;
    std::string name = TrimIdentityField(typed.name);
    std::string email = TrimIdentityField(typed.email);
    if (!name.empty()) merged.name = std::move(name);
    if (!email.empty()) merged.email = std::move(email);
    return merged;
}

UserIdentity ResolveUserIdentity(const UserIdentity& typed, const UserIdentity& account,
                                 std::string_view system_user_name) {
    UserIdentity resolved;
    resolved.name = TrimIdentityField(typed.name);
    if (resolved.name.empty()) resolved.name = account.name;
    if (resolved.name.empty()) resolved.name = std::string(system_user_name);
    resolved.email = TrimIdentityField(typed.email);
    if (resolved.email.empty()) resolved.email = account.email;
    return resolved;
}

UserIdentity IdentityFromJson(const nlohmann::json& settings) {
    UserIdentity identity;
    ReadTextMember(settings, kUserNameKey, identity.name);
    ReadTextMember(settings, kUserEmailKey, identity.email);
    return MakeTrimmedIdentity(identity.name, identity.email);
}

void IdentityToJson(nlohmann::json& settings, const UserIdentity& identity) {
    const std::string name = TrimIdentityField(identity.name);
    const std::string email = TrimIdentityField(identity.email);
    if (!name.empty()) settings[kUserNameKey] = name;
    if (!email.empty()) settings[kUserEmailKey] = email;
}

std::string IdentityEmailLabel(std::string_view email, bool from_studio_account) {
    std::string label = email.empty() ? std::string("No e-mail") : std::string(email);
    // The empty check keeps the account note from following "No e-mail".
    if (from_studio_account && !email.empty()) label += " \u00b7 from your studio account";
    return label;
}
