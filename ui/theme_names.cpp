/*
 * Turns theme ids into display and settings names and back, and builds the chooser's texts from
 * them. Both tables are indexed by id, so their order must follow the ids. ParseThemeChoice tries
 * the settings names, then the offered display names, and otherwise returns an error listing the
 * choices. ThemeButtonLabel supplies the theme part of both the chooser's label and its tooltip.
 */
#include "ui/theme_names.h"

#include <span>

#include "settings/interface_state_appearance.h"

namespace {

// Entry 0 is a filler that lets ids 1 to 4 index directly; IsNamedId sends id 0 to entry 1.
constexpr const char* kDisplayNames[] = {"Dark", "Dark", "Light", "System", "Neon"};
constexpr const char* kConfigNames[] = {"sombre", "sombre", "clair", "systeme", "neon"};

bool IsNamedId(int32_t id) { return id >= kThemeDark && id <= kThemeNeon; }

std::string LowerAscii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        // Bytes outside A to Z pass unchanged, so UTF-8 sequences stay intact and the locale plays
        // no part.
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

std::string OfferedThemeListLower() {
    const std::span<const int32_t> offered = OfferedThemeIds();
    std::string list;
    for (std::size_t i = 0; i < offered.size(); ++i) {
        // With four names, ", " goes before the second and third and " or " before the fourth; a
        // single name gets no separator.
        if (i > 0) list += i + 1 == offered.size() ? " or " : ", ";
        list += LowerAscii(ThemeDisplayName(offered[i]));
    }
    return list;
}

bool ParseThemeConfigName(std::string_view text, int32_t& id) {
    // Tries all four names whether or not the theme is offered, unlike ParseThemeDisplayName.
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
    // The second parser runs only if the first misses: "clair" matches at once, while "Light"
    // needs the display names. Neither writes the id on a miss, so a failed result keeps the
    // default of 1.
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

namespace {
const char* LevelName(int32_t level) { return level == 0 ? "Essential" : "Complete"; }
}  // namespace

std::string ChooserLabel(int32_t level, int32_t requested, int32_t applied, int32_t form) {
    if (form == 2) return {};
    if (form == 1) return ThemeButtonLabel(requested, applied);
    // Any form other than 1 or 2 ends here: level 0 with dark requested and applied gives
    // "Essential · Dark".
    return std::string(LevelName(level)) + " \u00b7 " + ThemeButtonLabel(requested, applied);
}

std::string ChooserTooltip(int32_t level, int32_t requested, int32_t applied, const std::string& toggle_shortcut) {
    std::string text =
        std::string("Interface: ") + LevelName(level) + "\nTheme: " + ThemeButtonLabel(requested, applied);
    // The button label says only "System" in this case, so the applied look is added: "System
    // (Light, as the system is set to light)". An applied dark theme cannot tell a dark setting
    // from an unknown one, hence the wording that covers both.
    if (requested == kThemeSystem) {
        text += std::string(" (") + ThemeDisplayName(applied) +
                (applied == kThemeLight ? ", as the system is set to light)"
                                        : ", as the system is set to dark or says nothing)");
    }
    text += "\nClick to choose the interface and the theme (also in View > Interface and View > Theme).";
    if (!toggle_shortcut.empty()) text += "\nToggle Essential / Complete: " + toggle_shortcut;
    return text;
}
