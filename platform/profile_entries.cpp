/*
 * Decides from an entry's name and kind whether it counts as settings. The answer comes from fixed
 * lists, so an unlisted name is refused by default and a new settings file has to be added here.
 */
#include "platform/profile_entries.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 3> kSettingsFolders{"layouts", "export_presets", "export_recipes"};
constexpr std::array<std::string_view, 6> kSettingsFiles{
    "session_config.json", "imgui.ini", "keymap.json", "naming_rules.json", "color_presets.json", "default_layout.txt"};
constexpr std::string_view kMigratedLayoutPrefix = "layout_migrated_";

template <std::size_t N>
bool IsOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
    for (std::string_view candidate : names) {
        if (name == candidate) return true;
    }
    return false;
}

}  // namespace

bool IsSettingsProfileEntry(std::string_view name, bool is_folder) {
    // Folders and files have separate lists: a file called "layouts" is refused, and the prefix
    // rule below applies to files alone.
    if (is_folder) return IsOneOf(name, kSettingsFolders);
    return IsOneOf(name, kSettingsFiles) || name.starts_with(kMigratedLayoutPrefix);
}
