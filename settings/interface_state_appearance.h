#pragma once
// The theme the user chose (`appearance` in the settings file), read before the
// interface exists so that the first frame already has the right look.
#include <cstdint>
#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// Theme ids and the words the settings file stores for them.
inline constexpr int32_t kThemeClassic = 0;  // "classique"
inline constexpr int32_t kThemeDark = 1;     // "sombre"
inline constexpr int32_t kThemeLight = 2;    // "clair"
inline constexpr int32_t kThemeSystem = 3;   // "systeme": follow the system's light/dark setting
inline constexpr int32_t kThemeNeon = 4;     // "neon"

// The system's light/dark reading.
inline constexpr int32_t kSystemThemeUnknown = 0;
inline constexpr int32_t kSystemThemeDark = 1;
inline constexpr int32_t kSystemThemeLight = 2;

// The themes the user can choose, in menu order: dark, light, neon, system.
// Classic is never offered.
std::span<const int32_t> OfferedThemeIds();
bool IsOfferedThemeId(int32_t id);

// The id of a stored word, exact comparison; false (and `id` untouched) otherwise.
bool ParseAppearanceWord(std::string_view word, int32_t& id);
// The stored word of an id: "sombre", "clair", "systeme", "neon" for 1 to 4,
// "classique" for anything else.
const char* AppearanceWord(int32_t id);

// The theme to apply for a chosen one: "system" becomes light when the reading
// is light and dark otherwise; other ids are kept.
int32_t ResolveThemeChoice(int32_t chosen, int32_t system_reading);

// `appearance` when it holds a known word of an offered theme; dark in every
// other case (a saved "classique" loads as dark).
int32_t AppearanceFromJson(const nlohmann::json& settings);
void AppearanceToJson(nlohmann::json& settings, int32_t id);

// The chosen theme from the settings file, read on its own before the
// settings are loaded. A missing or unparsable file gives dark. Never throws.
int32_t ReadEarlyAppearance();

// The theme the user chose (dark until set). Main thread only.
int32_t ChosenThemeId();
// Makes an offered theme the chosen one; false (nothing changes) for any other id.
// The applied theme follows at the next frame.
bool SetThemeIfOffered(int32_t id);
