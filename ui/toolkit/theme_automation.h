#pragma once
// The theme's part of the automation channel: the "set-theme" answer.
#include <functional>
#include <optional>
#include <string>

// Answers a "set-theme" request given its checked "value". With a value the
// text is read as a theme choice: on success the theme becomes the requested
// one, `save_settings` runs, and the answer is {"cmd","status":"ok","value":
// settings name}; on failure the answer carries "status":"error" and the
// "reason" and nothing changes. Without a value the answer names the
// requested theme. Compact JSON, keys in alphabetical order. Main thread.
// `save_settings` answers true when the settings file took the change; a
// failed save answers an error with SettingsNotSavedReason(), the theme in force.
std::string AnswerSetTheme(const std::optional<std::string>& value, const std::function<bool()>& save_settings);
