#pragma once
// Where a preference shows in the Preferences window: its page, the label its
// control shows and the search finds, and the member of the window's working
// copy that the control edits and the page's reset puts back. Declared with
// the preference's key (settings/preference_keys.h), so the window's pages,
// its search index and its reset are read from the same entry as the load
// and the save.
#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "model/preference_values.h"

inline constexpr int32_t kPreferencesSectionCount = 11;
inline constexpr int32_t kPrefsGeneral = 0, kPrefsPlayback = 1, kPrefsAppearance = 2, kPrefsInfoBar = 3,
                         kPrefsColor = 4, kPrefsWatermark = 5, kPrefsCache = 6, kPrefsKeyboard = 7, kPrefsSessions = 8,
                         kPrefsTrackers = 9, kPrefsNotifications = 10;
inline constexpr int32_t kNoPreferencesPage = -1;

// The setting a control of a page edits, as a member of the working copy.
using PreferencesSetting =
    std::variant<std::monostate, bool PreferenceValues::*, int32_t PreferenceValues::*, float PreferenceValues::*,
                 std::string PreferenceValues::*, std::array<std::string, 6> PreferenceValues::*>;

struct PreferencePlace {
    int32_t section = kNoPreferencesPage;  // none: the window shows no control for it
    const char* label = nullptr;           // null: no control of its own names it, the search never finds it
    PreferencesSetting setting{};          // none: the window edits it by controls of its own, no reset touches it
    const char* platform = nullptr;        // null: every platform
};
