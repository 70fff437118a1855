#include "ui/toolkit/theme_automation.h"

#include <nlohmann/json.hpp>

#include "settings/interface_state_appearance.h"
#include "settings/session_config.h"
#include "ui/theme.h"
#include "ui/theme_names.h"
#include "foundation/command_answer.h"

namespace {

using nlohmann::json;

std::string ChoiceText(const json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

constexpr const char* kCommand = "set-theme";

std::string ThemeAnswer(int32_t theme_id) { return CommandOk(kCommand, {{"value", ThemeConfigName(theme_id)}}); }

// A member the command does not take (a misspelt "value", "theme": "light")
// would otherwise read as a question and answer ok with nothing changed.
std::string UnknownMember(const json& request) {
    if (!request.is_object()) return {};
    for (auto it = request.begin(); it != request.end(); ++it)
        if (it.key() != "cmd" && it.key() != "value") return it.key();
    return {};
}

}  // namespace

std::string AnswerSetTheme(const json& request, const std::function<bool()>& save_settings) {
    const std::string unknown = UnknownMember(request);
    if (!unknown.empty()) {
        return CommandRefusal(
            kCommand, "unknown member \"" + unknown + "\": set-theme takes \"value\": " + OfferedThemeListLower());
    }
    const bool has_value = request.is_object() && request.contains("value");
    if (!has_value) return ThemeAnswer(ChosenThemeId());

    const ThemeChoiceResult choice = ParseThemeChoice(ChoiceText(request.at("value")));
    if (!choice.ok) return CommandRefusal(kCommand, choice.error);

    SetThemeIfOffered(choice.theme_id);
    if (save_settings && !save_settings()) {
        return CommandRefusal(kCommand, SettingsNotSavedReason(), {{"value", ThemeConfigName(choice.theme_id)}});
    }
    return ThemeAnswer(choice.theme_id);
}
