#include "session/session_text_rules.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "foundation/text.h"

namespace {

bool IsHiddenCodePoint(char32_t c) {
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The length of the UTF-8 sequence that starts with a well-formed lead byte.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

char32_t DecodeAt(std::string_view text, std::size_t at, std::size_t length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    switch (length) {
        case 1: return byte(0);
        case 2: return (char32_t{byte(0)} & 0x1F) << 6 | (byte(1) & 0x3F);
        case 3: return (char32_t{byte(0)} & 0x0F) << 12 | (char32_t{byte(1)} & 0x3F) << 6 | (byte(2) & 0x3F);
        default:
            return (char32_t{byte(0)} & 0x07) << 18 | (char32_t{byte(1)} & 0x3F) << 12 | (char32_t{byte(2)} & 0x3F) << 6 |
                   (byte(3) & 0x3F);
    }
}

}  // namespace

std::string SanitizeSessionText(std::string_view text, std::size_t most_code_points) {
    const std::string valid = SanitizeUtf8(text);
    std::string out;
    std::size_t kept = 0;
    for (std::size_t at = 0; at < valid.size() && kept < most_code_points;) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(valid[at]));
        if (!IsHiddenCodePoint(DecodeAt(valid, at, length))) {
            out.append(valid, at, length);
            ++kept;
        }
        at += length;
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
    if (id.empty() || id.size() > 128) return HandRequestKind::None;
    HandRequestKind kind = HandRequestKind::None;
    if (*action == "give_control") kind = HandRequestKind::GiveControl;
    else if (*action == "lower_hand") kind = HandRequestKind::LowerHand;
    if (kind != HandRequestKind::None && target_id != nullptr) *target_id = id;
    return kind;
}

bool NavigationStartFrameValid(const nlohmann::json& message) {
    if (!message.is_object()) return true;
    const auto start = message.find("start_frame");
    if (start == message.end()) return true;
    if (start->is_number_unsigned()) return start->get<uint64_t>() <= static_cast<uint64_t>(kMaxNavigationStartFrame);
    if (start->is_number_integer()) {
        const int64_t value = start->get<int64_t>();
        return value >= 0 && value <= kMaxNavigationStartFrame;
    }
    return false;
}
