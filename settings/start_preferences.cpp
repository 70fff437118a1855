#include "settings/start_preferences.h"

#include <nlohmann/json.hpp>

namespace {

const nlohmann::json* Member(const nlohmann::json& settings, const char* key) {
    if (!settings.is_object()) return nullptr;
    const auto found = settings.find(key);
    return found == settings.end() ? nullptr : &*found;
}

}  // namespace

bool ReadOpenInRunningPlayer(const nlohmann::json& settings) {
    const nlohmann::json* value = Member(settings, kOpenInRunningPlayerKey);
    return value == nullptr || !value->is_boolean() || value->get<bool>();
}

UpdatePreferences UpdatePreferencesFromJson(const nlohmann::json& settings) {
    UpdatePreferences updates;
    if (const nlohmann::json* check = Member(settings, kCheckForUpdatesKey); check && check->is_boolean())
        updates.check_for_updates = check->get<bool>();
    if (const nlohmann::json* ignored = Member(settings, kUpdateIgnoredVersionKey); ignored && ignored->is_string())
        updates.update_ignored_version = ignored->get<std::string>();
    return updates;
}

void UpdatePreferencesToJson(nlohmann::json& settings, const UpdatePreferences& updates) {
    settings[kCheckForUpdatesKey] = updates.check_for_updates;
    if (!updates.update_ignored_version.empty()) settings[kUpdateIgnoredVersionKey] = updates.update_ignored_version;
}
