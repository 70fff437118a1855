/*
 * Reads a frame number from a JSON object, checking type, sign and range before the target is
 * written.
 */
#include "playlist/json_number_members.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace {

// The integer member under `key`, or null.
const nlohmann::json* IntegerMember(const nlohmann::json& value, const char* key) {
    if (!value.is_object()) return nullptr;
    const auto found = value.find(key);
    if (found == value.end() || !found->is_number_integer()) return nullptr;
    return &*found;
}

}  // namespace

bool JsonFrameMember(const nlohmann::json& value, const char* key, uint64_t& target) {
    const nlohmann::json* member = IntegerMember(value, key);
    if (member == nullptr) return false;
    // The sign is checked on the signed value, since -1 read as unsigned would turn into a huge
    // number.
    if (!member->is_number_unsigned() && member->get<int64_t>() < 0) return false;
    const uint64_t frame = member->get<uint64_t>();
    if (frame > kJsonFrameMemberLimit) return false;
    target = frame;
    return true;
}
