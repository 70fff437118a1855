#pragma once
// The names of the themes: shown to the user ("Dark"), stored in the settings
// file and answered over the automation channel ("sombre"), and the reading of
// a theme choice given as text.
#include <cstdint>
#include <string>
#include <string_view>

// "Dark", "Light", "System", "Neon" for 1 to 4; any other id is named as dark.
const char* ThemeDisplayName(int32_t id);
// "sombre", "clair", "systeme", "neon" for 1 to 4; any other id is named as dark.
const char* ThemeConfigName(int32_t id);
// "dark" for 1, "light" for 2, "unknown" for anything else.
const char* SystemThemeName(int32_t system_setting);

// The offered themes' display names in menu order, lowered and joined as
// prose: "dark, light, neon or system".
std::string OfferedThemeListLower();

// Exact, case-sensitive match against the four settings names; `id` is set
// only on a match.
bool ParseThemeConfigName(std::string_view text, int32_t& id);
// Case-insensitive (ASCII) match against the offered display names, in menu
// order; `id` is set only on a match.
bool ParseThemeDisplayName(std::string_view text, int32_t& id);

struct ThemeChoiceResult {
    bool ok = false;
    int32_t theme_id = 1;
    std::string error;
};
// A settings name, else a display name; otherwise an error naming the text
// and the choices (with its own message for the removed classic mode).
ThemeChoiceResult ParseThemeChoice(std::string_view text);

// The appearance chooser's label: "System" while system is requested,
// otherwise the display name of the applied theme.
std::string ThemeButtonLabel(int32_t requested, int32_t applied);

// The chooser's label for a form: 0 "Complete · Dark" (level and theme),
// 1 the theme only, 2 nothing (the icon alone). Level 0 is Essential.
std::string ChooserLabel(int32_t level, int32_t requested, int32_t applied, int32_t form);
// The chooser's tooltip: the level, the theme (saying what the system is set
// to while system is requested), how to choose, and the level toggle's
// shortcut when it has one.
std::string ChooserTooltip(int32_t level, int32_t requested, int32_t applied, const std::string& toggle_shortcut);
