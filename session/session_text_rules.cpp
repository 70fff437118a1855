/*
 * Applies stateless checks to what seats send. Display text is decoded, filtered and encoded again
 * one code point at a time; the JSON checks test a field's type before reading it, so a field of
 * the wrong type gives a refusal and not an exception.
 */
#include "session/session_text_rules.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "foundation/text.h"

namespace {

bool IsHiddenCodePoint(char32_t c) {
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string SanitiseDisplayText(std::string_view text, std::size_t most_code_points) {
    std::string out;
    std::size_t kept = 0;
    for (std::size_t at = 0; at < text.size() && kept < most_code_points;) {
        const Utf8Character read = DecodeUtf8At(text, at);
        at += read.length;
        // Skipped characters do not count towards the limit: with a limit of 2, "a", U+200E, "b"
        // gives "ab".
        if (IsHiddenCodePoint(read.code_point)) continue;
        AppendUtf8(out, read.code_point);
        ++kept;
    }
    return out;
}

HandRequestKind ReadHandRequest(const nlohmann::json& message, std::string* target_id) {
    if (!message.is_object()) return HandRequestKind::None;
    const auto action = message.find("action");
    const auto target = message.find("target_id");
    if (action == message.end() || target == message.end() || !action->is_string() || !target->is_string())
        return HandRequestKind::None;
    const std::string& id = target->get_ref<const std::string&>();
    // size() counts bytes, not characters: 64 two-byte letters just fit.
    if (id.empty() || id.size() > 128) return HandRequestKind::None;
    HandRequestKind kind = HandRequestKind::None;
    if (*action == "give_control") kind = HandRequestKind::GiveControl;
    else if (*action == "lower_hand")
        kind = HandRequestKind::LowerHand;
    if (kind != HandRequestKind::None && target_id != nullptr) *target_id = id;
    return kind;
}

bool NavigationStartFrameValid(const nlohmann::json& message) {
    if (!message.is_object()) return true;
    const auto start = message.find("start_frame");
    if (start == message.end()) return true;
    // is_number_integer() is true for unsigned numbers too, so these are taken first and compared
    // without narrowing to int64_t.
    if (start->is_number_unsigned()) return start->get<uint64_t>() <= static_cast<uint64_t>(kMaxNavigationStartFrame);
    if (start->is_number_integer()) {
        const int64_t value = start->get<int64_t>();
        return value >= 0 && value <= kMaxNavigationStartFrame;
    }
    // 10.0 is stored as a float and so is refused, as are strings and null.
    return false;
}
