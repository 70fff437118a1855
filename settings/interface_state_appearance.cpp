/*
 * Translates theme ids to and from their stored words and holds the user's choice.
 * ReadEarlyAppearance parses the file itself and leaves the checks to AppearanceFromJson. Both
 * only return an id; the choice changes through SetThemeIfOffered.
 */
#include "settings/interface_state_appearance.h"

#include <algorithm>
#include <array>
#include <exception>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "settings/interface_state_json.h"
#include "settings/interface_state_keys.h"
#include "settings/session_config.h"

namespace {

// Classic is absent, so IsOfferedThemeId refuses it although its word still parses.
constexpr std::array<int32_t, 4> kOfferedThemes{kThemeDark, kThemeLight, kThemeNeon, kThemeSystem};
// Indexed by theme id, not by menu order: "systeme" must stay at 3 and "neon" at 4.
constexpr std::array<const char*, 5> kAppearanceWords{"classique", "sombre", "clair", "systeme", "neon"};

// Can hold kThemeSystem: this is the choice itself, and ResolveThemeChoice turns it into a light
// or dark theme.
int32_t g_chosen_theme = kThemeDark;

}  // namespace

std::span<const int32_t> OfferedThemeIds() { return kOfferedThemes; }

bool IsOfferedThemeId(int32_t id) {
    return std::find(kOfferedThemes.begin(), kOfferedThemes.end(), id) != kOfferedThemes.end();
}

bool ParseAppearanceWord(std::string_view word, int32_t& id) {
    for (std::size_t index = 0; index < kAppearanceWords.size(); ++index) {
        if (word == kAppearanceWords[index]) {
            id = static_cast<int32_t>(index);
            return true;
        }
    }
    return false;
}

const char* AppearanceWord(int32_t id) {
    // The range check must come before the cast below, where a negative id would become a huge
    // index.
    if (id < kThemeDark || id > kThemeNeon) return kAppearanceWords[kThemeClassic];
    return kAppearanceWords[static_cast<std::size_t>(id)];
}

int32_t ResolveThemeChoice(int32_t chosen, int32_t system_reading) {
    if (chosen != kThemeSystem) return chosen;
    return system_reading == kSystemThemeLight ? kThemeLight : kThemeDark;
}

int32_t AppearanceFromJson(const nlohmann::json& settings) {
    const nlohmann::json* member = detail::MemberOf(settings, kAppearanceKey);
    int32_t id = kThemeDark;
    if (member == nullptr || !member->is_string()) return kThemeDark;
    // The parse fills `id` before the offered check reads it. "neon" gives 4 and passes;
    // "classique" gives 0 and is refused.
    if (!ParseAppearanceWord(member->get_ref<const std::string&>(), id) || !IsOfferedThemeId(id)) return kThemeDark;
    return id;
}

void AppearanceToJson(nlohmann::json& settings, int32_t id) { settings[kAppearanceKey] = AppearanceWord(id); }

int32_t ReadEarlyAppearance() {
    try {
        std::ifstream in(SessionConfigPath(), std::ios::binary);
        if (!in) return kThemeDark;
        const nlohmann::json settings = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
        return AppearanceFromJson(settings);  // a parse error is "discarded", which no key matches
    } catch (const std::exception&) {
        return kThemeDark;  // an unusable profile folder
    }
}

int32_t ChosenThemeId() { return g_chosen_theme; }

bool SetThemeIfOffered(int32_t id) {
    if (!IsOfferedThemeId(id)) return false;
    g_chosen_theme = id;
    return true;
}
