/*
 * Turns one theme request into a JSON answer: no value only reports, while a value is parsed,
 * applied and saved in that order, so a text that fails to parse reaches neither the theme nor the
 * settings.
 */
#include "ui/toolkit/theme_automation.h"

#include <nlohmann/json.hpp>

#include "settings/interface_state_appearance.h"
#include "settings/session_config.h"
#include "ui/theme.h"
#include "ui/theme_names.h"
#include "foundation/command_answer.h"

namespace {

constexpr const char* kCommand = "set-theme";

std::string ThemeAnswer(int32_t theme_id) { return CommandOk(kCommand, {{"value", ThemeConfigName(theme_id)}}); }

}  // namespace

std::string AnswerSetTheme(const std::optional<std::string>& value, const std::function<bool()>& save_settings) {
    if (!value) return ThemeAnswer(ChosenThemeId());

    const ThemeChoiceResult choice = ParseThemeChoice(*value);
    if (!choice.ok) return CommandRefusal(kCommand, choice.error);

    SetThemeIfOffered(choice.theme_id);
    // An empty `save_settings` skips the save and counts as success. Nothing here takes the theme
    // back after a failed save, so the refusal carries its name.
    if (save_settings && !save_settings()) {
        return CommandRefusal(kCommand, SettingsNotSavedReason(), {{"value", ThemeConfigName(choice.theme_id)}});
    }
    return ThemeAnswer(choice.theme_id);
}
