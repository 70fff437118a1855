#pragma once
// The Preferences window never edits the live settings: each frame it works on
// a PreferenceValues copy of them and hands the changed copy back.
//
// PreferenceValues is the live settings' ShownPreferences, copied whole, with
// the values of the other stores the window shows beside them (the typed
// identity, the interface state, the GPU decode switches), which the capture
// fills from those stores.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/interface_state_words.h"
#include "settings/shown_preferences.h"

// Dictation languages in the order of the Preferences window's menu, as
// language codes (0 auto, 1 fr, 2 en, 3 es, 4 de).
inline constexpr std::array<int32_t, 5> kDictationMenuLanguages{0, 2, 1, 3, 4};
// The menu position of a language code; 0 for a code not in the menu.
int32_t DictationLanguagePosition(int32_t language);
// The language code at a menu position; 0 for a position outside the menu.
int32_t DictationLanguageAtPosition(int32_t position);

struct PreferenceValues : ShownPreferences {
    std::string user_name;
    std::string user_email;
    int32_t theme_pos = 0;         // position among the offered themes (`appearance`)
    bool essential_level = false;  // the interface level is "essential" (`ui_level`)
    int32_t ab_label_mode = kAbLabelOnInteraction;
    bool kvor_gpu_decode = false;
    bool gpu_yuv_upload = false;
    bool gpu_video_decode = false;

    bool operator==(const PreferenceValues&) const = default;
};

// The settings as they were at program start, before the settings file was
// read; the start-up replaces the default record once with a capture, and it
// never changes afterwards.
const PreferenceValues& FirstStartPreferenceValues();
void KeepFirstStartPreferenceValues(PreferenceValues values);
