/*
 * Recognises a relay attachment id by its form alone, without looking the id up.
 */
#include "model/note_attachment.h"

namespace {

constexpr std::string_view kRelayIdPrefix = "att-";
constexpr size_t kRelayIdDigits = 32;

bool IsLowerHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

bool IsRelayAttachmentId(std::string_view id) {
    // 4 + 32 = 36 characters, so the loop below meets exactly 32 digits.
    if (id.size() != kRelayIdPrefix.size() + kRelayIdDigits) return false;
    if (!id.starts_with(kRelayIdPrefix)) return false;
    for (char c : id.substr(kRelayIdPrefix.size())) {
        if (!IsLowerHexDigit(c)) return false;
    }
    return true;
}
