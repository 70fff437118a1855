#pragma once
// Lookups shared by the readers of the interface-state keys (included by their
// .cpp files only): each answers "nothing" instead of throwing, so a reader can
// keep its default.
#include <cmath>

#include <nlohmann/json.hpp>

namespace detail {

// The member `key` of `object` when `object` is an object holding it; null otherwise.
inline const nlohmann::json* MemberOf(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// The member when it is an object; null otherwise.
inline const nlohmann::json* ObjectMemberOf(const nlohmann::json& object, const char* key) {
    const nlohmann::json* member = MemberOf(object, key);
    return member != nullptr && member->is_object() ? member : nullptr;
}

// True (and `value` set) when the member is a bool.
inline bool ReadBoolMember(const nlohmann::json& object, const char* key, bool& value) {
    const nlohmann::json* member = MemberOf(object, key);
    if (member == nullptr || !member->is_boolean()) return false;
    value = member->get<bool>();
    return true;
}

// True (and `value` set) when the member is a finite number of any JSON kind.
inline bool ReadFiniteNumber(const nlohmann::json& value_json, double& value) {
    if (!value_json.is_number()) return false;
    const double number = value_json.get<double>();
    if (!std::isfinite(number)) return false;
    value = number;
    return true;
}

}  // namespace detail
