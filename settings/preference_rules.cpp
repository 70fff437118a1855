/*
 * Looks up one key and hands over its value only when it has the expected kind. A missing key,
 * another kind or settings that are not an object all give false and leave the caller's value
 * unchanged.
 */
#include "settings/preference_rules.h"

#include <nlohmann/json.hpp>

namespace {

// The member when the settings are an object holding the key; null otherwise.
const nlohmann::json* RuleMember(const nlohmann::json& settings, const char* key) {
    if (!settings.is_object()) return nullptr;
    // The returned pointer refers into settings and is valid only while that object is unchanged.
    const auto found = settings.find(key);
    return found == settings.end() ? nullptr : &*found;
}

}  // namespace

bool ReadGuardedText(const nlohmann::json& settings, const char* key, std::string& value) {
    const nlohmann::json* member = RuleMember(settings, key);
    if (member == nullptr || !member->is_string()) return false;
    value = member->get<std::string>();
    return true;
}

bool ReadGuardedObject(const nlohmann::json& settings, const char* key, nlohmann::json& value) {
    const nlohmann::json* member = RuleMember(settings, key);
    if (member == nullptr || !member->is_object()) return false;
    value = *member;
    return true;
}
