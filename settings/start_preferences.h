#pragma once
// Preferences that the launch and the update check read from the settings
// object: whether files opened from outside go to the player already running,
// whether updates are looked for at start, and the version the user skipped.
#include <string>

#include <nlohmann/json_fwd.hpp>

// The settings file's members read and written here, as their entries in the
// catalogue (settings/preference_declarations.cpp) name them.
inline constexpr const char* kOpenInRunningPlayerKey = "open_in_running_player";
inline constexpr const char* kCheckForUpdatesKey = "check_for_updates";
inline constexpr const char* kUpdateIgnoredVersionKey = "update_ignored_version";

// `open_in_running_player` when it is true or false; true for a missing key, a
// value of another kind, or settings that are not an object.
bool ReadOpenInRunningPlayer(const nlohmann::json& settings);

struct UpdatePreferences {
    bool check_for_updates = true;
    std::string update_ignored_version;

    bool operator==(const UpdatePreferences&) const = default;
};

// `check_for_updates` when true or false, else true; `update_ignored_version`
// when a text, else empty.
UpdatePreferences UpdatePreferencesFromJson(const nlohmann::json& settings);
// Writes `check_for_updates` and, when not empty, `update_ignored_version`.
void UpdatePreferencesToJson(nlohmann::json& settings, const UpdatePreferences& updates);
