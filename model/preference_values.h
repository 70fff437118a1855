#pragma once
// The Preferences window never edits the live settings: each frame it works on
// a PreferenceValues copy of them and hands the changed copy back, and it reads
// the facts it shows but does not edit from a PreferencesContext.
//
// Each member of PreferenceValues mirrors one live setting; a setting stored in
// the settings file gives the member its key as name. The members the live
// settings hold alike come from PlainPreferences, with a fresh profile's
// defaults; the defaults below are those of a default record, not the
// first-start values of the live settings.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/plain_preferences.h"
#include "model/watermark_preset.h"

struct ImFont;  // the interface library's font; the record only points at it

// Dictation languages in the order of the Preferences window's menu, as
// language codes (0 auto, 1 fr, 2 en, 3 es, 4 de).
inline constexpr std::array<int32_t, 5> kDictationMenuLanguages{0, 2, 1, 3, 4};
// The menu position of a language code; 0 for a code not in the menu.
int32_t DictationLanguagePosition(int32_t language);
// The language code at a menu position; 0 for a position outside the menu.
int32_t DictationLanguageAtPosition(int32_t position);

struct PreferenceValues : PlainPreferences {
    bool dictation_on = false;
    int32_t dictation_language_pos = 0;  // see DictationLanguagePosition
    std::string user_name;
    std::string user_email;
    float sequence_default_fps = 24.0f;
    bool auto_detect_sequence = true;
    int32_t still_seconds = 0;
    float dpi_scale = 1.0f;
    int32_t theme_pos = 0;                      // position among the offered themes (`appearance`)
    bool essential_level = false;               // the interface level is "essential" (`ui_level`)
    std::array<std::string, 6> info_bar_texts;  // slot templates, top left .. bottom right
    float info_bar_scale = 1.0f;
    bool info_bar_background = true;
    int32_t ab_label_mode = 1;  // 0 always, 1 on interaction, 2 never
    int32_t watermark_cell = 6;
    float watermark_tile_angle = -30.0f;  // degrees
    float watermark_tile_spacing = 2.0f;
    int32_t watermark_legibility = kLegibilityShadow;  // 0 off, 1 outline, 2 shadow
    std::vector<WatermarkPreset> watermark_presets;
    bool enable_chat_notifications = true;
    int32_t ram_limit_gb = 16;
    bool slow_decode_auto = false;  // `slow_decode_tier` is "auto"
    bool disk_cache_keep_across_sessions = false;
    bool kvbx_bc6h_vram = false;
    bool kvor_gpu_decode = false;
    bool gpu_yuv_upload = false;
    bool gpu_video_decode = false;
    int32_t vram_ring_manual_gb = 0;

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
