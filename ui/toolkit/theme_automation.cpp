#include "ui/toolkit/theme_automation.h"

#include <nlohmann/json.hpp>

#include "settings/interface_state_appearance.h"
#include "settings/session_config.h"
#include "ui/theme.h"
#include "ui/theme_names.h"
#include "foundation/json_text.h"

namespace {

using nlohmann::json;

std::string ChoiceText(const json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

std::string OkAnswer(int32_t theme_id) {
    return JsonText(json{{"cmd", "set-theme"}, {"status", "ok"}, {"value", ThemeConfigName(theme_id)}});
}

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
        return json{
            {"cmd", "set-theme"},
            {"reason", "unknown member \"" + unknown + "\": set-theme takes \"value\": " + OfferedThemeListLower()},
            {"status", "error"}}
            .dump();
    }
    const bool has_value = request.is_object() && request.contains("value");
    if (!has_value) return OkAnswer(ChosenThemeId());

    const ThemeChoiceResult choice = ParseThemeChoice(ChoiceText(request.at("value")));
    if (!choice.ok) return JsonText(json{{"cmd", "set-theme"}, {"reason", choice.error}, {"status", "error"}});

    SetThemeIfOffered(choice.theme_id);
    if (save_settings && !save_settings()) {
        return JsonText(json{{"cmd", "set-theme"},
                             {"reason", SettingsNotSavedReason()},
                             {"status", "error"},
                             {"value", ThemeConfigName(choice.theme_id)}});
    }
    return OkAnswer(choice.theme_id);
}
