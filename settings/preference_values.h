#pragma once
// The Preferences window never edits the live settings: each frame it works on
// a PreferenceValues copy of them and hands the changed copy back, and it reads
// the facts it shows but does not edit from a PreferencesContext.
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

struct ImFont;  // the interface library's font; the record only points at it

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

// What the Preferences window shows but does not edit, gathered for one frame.
// It points at the interface's fonts and the window's open flag and owns none
// of them.
struct PreferencesContext {
    PreferencesContext() = default;
    PreferencesContext(const PreferencesContext&) = default;
    // The only assignment: scalars copied, texts and lists taken over.
    PreferencesContext& operator=(PreferencesContext&&) = default;
    PreferencesContext& operator=(const PreferencesContext&) = delete;

    float ui_scale = 1.0f;
    ImFont* primary_font = nullptr;
    ImFont* secondary_font = nullptr;
    bool* window_open = nullptr;
    // The settings before the settings file was read: "Reset This Page" takes
    // a page's members from here.
    PreferenceValues first_start_values;
    bool filled = false;
    std::string flash_exporter_found;
    std::array<std::string, 6> shortcut_texts;
    std::vector<std::string> ab_label_mode_names{"Always", "On interaction", "Never"};
    std::vector<std::string> burn_in_tokens;
    std::string profile_folder;
    // RAM limit (GiB), RAM cache bytes in use, bytes of track B's clip in RAM
    // while A/B is on, A/B on, two frame-pipeline counters, disk cache bytes.
    std::array<int64_t, 7> memory_figures{16, 0, 0, 0, 0, 0, 0};
    std::string disk_cache_folder;
    std::array<int64_t, 6> vram_figures{};
    std::string vram_basis;
    int64_t texture_bytes = 0;
    int32_t ui_reading = 0;
    std::array<bool, 3> state_flags{false, true, true};
    // GPU decode of the program's own pictures, YUV conversion, video decode, ProRes decode.
    std::array<std::string, 4> gpu_status_texts;
    bool has_current_row = false;
    int32_t proxy_tier = 4;
    int32_t effective_proxy_tier = 4;  // 4 while full quality is forced, else proxy_tier
    float proxy_scale = 1.0f;
    bool full_quality_forced = false;
    std::string tracker_label;
    bool signed_in = false;
    std::string identity_name;
    std::string identity_email;
    std::string account_text;
};

// The settings as they were at program start, before the settings file was
// read; the start-up replaces the default record once with a capture, and it
// never changes afterwards.
const PreferenceValues& FirstStartPreferenceValues();
void KeepFirstStartPreferenceValues(PreferenceValues values);
