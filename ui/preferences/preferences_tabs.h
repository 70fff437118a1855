#pragma once
// The Preferences window's tabs layout, drawn on the classic theme in place
// of the sidebar and cards.
#include <cstdint>

#include "ui/preferences/preferences_window.h"

inline constexpr int32_t kPreferencesTabCount = 6;

// The window "Preferences" (460 by 360 at first), closed by its close box.
void DrawPreferencesTabs(PreferencesWindowState& state, PreferenceValues& values, const PreferencesModel& facts,
                         PreferencesRequests& requests, bool& open);
