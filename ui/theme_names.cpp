#include "ui/theme_names.h"

#include <span>

#include "settings/interface_state_appearance.h"

namespace {

constexpr const char* kDisplayNames[] = {"Dark", "Dark", "Light", "System", "Neon"};
constexpr const char* kConfigNames[] = {"sombre", "sombre", "clair", "systeme", "neon"};

bool IsNamedId(int32_t id) { return id >= kThemeDark && id <= kThemeNeon; }

std::string LowerAscii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

}  // namespace

const char* ThemeDisplayName(int32_t id) { return kDisplayNames[IsNamedId(id) ? id : kThemeDark]; }

const char* ThemeConfigName(int32_t id) { return kConfigNames[IsNamedId(id) ? id : kThemeDark]; }

const char* SystemThemeName(int32_t system_setting) {
    if (system_setting == kSystemThemeDark) return "dark";
    if (system_setting == kSystemThemeLight) return "light";
    return "unknown";
}

bool IsOfferedTheme(int32_t id) { return IsOfferedThemeId(id); }

std::string OfferedThemeListLower() {
    const std::span<const int32_t> offered = OfferedThemeIds();
    std::string list;
    for (std::size_t i = 0; i < offered.size(); ++i) {
        if (i > 0) list += i + 1 == offered.size() ? " or " : ", ";
        list += LowerAscii(ThemeDisplayName(offered[i]));
    }
    return list;
}

bool ParseThemeConfigName(std::string_view text, int32_t& id) {
    for (int32_t candidate = kThemeDark; candidate <= kThemeNeon; ++candidate) {
        if (text == kConfigNames[candidate]) {
            id = candidate;
            return true;
        }
    }
    return false;
}

bool ParseThemeDisplayName(std::string_view text, int32_t& id) {
    const std::string lowered = LowerAscii(text);
    for (const int32_t candidate : OfferedThemeIds()) {
        if (lowered == LowerAscii(ThemeDisplayName(candidate))) {
            id = candidate;
            return true;
        }
    }
    return false;
}

ThemeChoiceResult ParseThemeChoice(std::string_view text) {
    ThemeChoiceResult result;
    if (ParseThemeConfigName(text, result.theme_id) || ParseThemeDisplayName(text, result.theme_id)) {
        result.ok = true;
        return result;
    }
    if (text == "classique") {
        result.error = "the Classic display mode no longer exists (removed on 2026-10-06): " + OfferedThemeListLower();
    } else {
        result.error = "unknown display mode \"" + std::string(text) + "\": " + OfferedThemeListLower();
    }
    return result;
}

std::string ThemeButtonLabel(int32_t requested, int32_t applied) {
    if (requested == kThemeSystem) return "System";
    return ThemeDisplayName(applied);
}
