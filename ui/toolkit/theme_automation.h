#pragma once
// The theme's part of the automation channel: the "set-theme" answer.
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

// Answers a "set-theme" request (the whole request object). With a "value"
// (a value that is not a text counts as an empty text) the text is read as a
// theme choice: on success the theme becomes the requested one, `save_settings`
// runs, and the answer is {"cmd","status":"ok","value": settings name}; on
// failure the answer carries "status":"error" and the "reason" and nothing
// changes. Without "value" the answer names the requested theme. A member
// other than "cmd" and "value" is refused ("unknown member"), changing
// nothing. Compact
// JSON, keys in alphabetical order. Main thread.
// `save_settings` answers true when the settings file took the change; a
// failed save answers an error with SettingsNotSavedReason(), the theme in force.
std::string AnswerSetTheme(const nlohmann::json& request, const std::function<bool()>& save_settings);
