#pragma once
// The record of the preferences: every preference is one member here, declared
// once with its type and a fresh profile's default, named as its key in the
// settings file where it has one of its own. The live settings are one
// process-wide record (Preferences(), settings/preference_store.h); a value
// that worker threads read is an AtomicPreference, which copies as a value.
//
// The Preferences window never edits the live settings mid-frame: each frame
// it works on a copy and hands the changed copy back. The copy is the record's
// shown part: a capture takes the live ShownPreferences in one assignment and
// an apply writes them back in one (then puts bounded values back inside their
// bounds), so the members the window does not show stay at their defaults in a
// copy and an apply never touches the live ones.
//
// The window also shows values that other stores keep (the last section of
// the record). Those stores stay their sources of truth: in the live record
// these members are unused and stay at their defaults; a capture reads them
// from their stores and an apply writes a changed one back through its store.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/watermark_preset.h"
#include "settings/atomic_preference.h"
#include "settings/burn_in_slots.h"
#include "settings/contact_sheet_preferences.h"
#include "settings/dictation_preferences.h"
#include "settings/interface_state_words.h"
#include "settings/ocio_preferences.h"
#include "settings/onion_skin.h"
#include "settings/watermark_layout.h"

// The preferences the Preferences window shows and edits.
struct ShownPreferences {
    // ---- Start and updates ----
    int32_t startup_behavior = 0;  // 0 offer to reopen the last session, 2 start empty
    bool open_in_running_player = true;
    bool check_for_updates = true;
    std::string ruffle_exporter_path;
    DictationSettings dictated_notes;

    // ---- Playback and frames ----
    bool resume_playback_by_default = true;
    bool start_playback_on_open = true;
    bool realtime_playback = true;
    bool vsync_enabled = true;
    bool present_through_dwm = false;
    int32_t default_start_number = 1001;  // first frame of clips that carry none
    bool timecode_drop_frame = false;
    bool preload_b_versions = true;
    AtomicPreference<float> sequence_default_fps{24.0f};
    AtomicPreference<bool> auto_detect_sequence{true};
    AtomicPreference<int32_t> still_seconds{0};  // a still's hold in a playlist played through

    // ---- Interface ----
    bool show_hover_indicators = true;
    bool auto_hide_panels = false;
    bool double_click_fullscreen = false;
    bool bilinear_filtering = true;
    float dpi_scale = 1.0f;
    bool info_bar_enabled = false;
    bool info_bar_on_top = false;
    BurnInSpec info_bar;
    bool ab_label_show_clip_name = false;
    int32_t default_space_scene_linear = 5;  // indexes of the input colour spaces
    int32_t default_space_display = 1;

    // ---- Watermark ----
    bool show_watermark = false;
    int32_t watermark_type = 0;    // 0 text, 1 picture logo
    int32_t watermark_source = 0;  // 0 the user's information, 1 the custom text
    bool watermark_show_name = true;
    bool watermark_show_email = true;
    bool watermark_show_ip = true;
    bool watermark_show_time = true;
    std::string watermark_image_path;
    int32_t watermark_pos_mode = 1;   // 0 fixed, 1 floating, 2 tiled
    int32_t watermark_fixed_pos = 2;  // top left, top right, bottom left, bottom right, centre
    float watermark_scale = 1.0f;
    float watermark_opacity = 0.25f;
    std::string watermark_custom_text = "CONFIDENTIAL";  // at most 127 bytes in force
    WatermarkLayout watermark_layout;
    std::vector<WatermarkPreset> watermark_presets;

    // ---- Notifications ----
    // Mirrored for other threads by the on-screen notices (SetToastsEnabled).
    bool enable_chat_notifications = true;
    bool notify_chat_messages = true;
    bool notify_hand_raises = true;
    bool notify_presence = true;
    bool notify_driver_changes = true;
    bool notify_reactions = true;

    // ---- Decoding and caches ----
    bool preload_all_to_ram = true;
    bool hardware_decode_enabled = false;
    int32_t video_lookahead_frames = 48;
    bool gpu_prores_decode = false;
    bool load_alpha = false;
    int32_t cache_bit_depth = 8;  // 8, 16 or 32 bits per channel
    // In force only where the graphics card supports BPTC textures.
    AtomicPreference<bool> kvbx_bc6h_vram{false};
    bool cache_float = false;  // 32-bit decoding, on with a 32-bit cache
    bool cache_8bit_save_ram = false;
    bool disk_cache_enabled = true;
    int32_t disk_cache_max_gb = 50;
    // Stored in the file the other way round, as `disk_cache_keep_across_sessions`.
    bool disk_cache_clear_on_exit = false;
    int32_t ram_limit_gb = 16;
    int32_t vram_ring_manual_gb = 0;  // 0 automatic
    int32_t slow_decode_tier = 1;     // 0 "auto" (a slow clip moves one proxy tier down), 1 "off"
    int32_t tracker_cache_days = 7;

    bool operator==(const ShownPreferences&) const = default;
};

// Every preference: those the window shows, then those it does not.
struct PreferenceValues : ShownPreferences {
    // The program version that wrote the file as loaded; empty when absent.
    // The release notes compare it with the running version.
    std::string saved_by_version;
    // Frame counters show timecode.
    bool display_in_timecode = false;
    // The "Lock In/Out" option: in and out points locked.
    bool lock_in_out = false;

    // ---- Start and updates ----
    std::string update_ignored_version;

    // ---- Playback and frames ----
    bool align_start_frames = true;

    // ---- Watermark, laser and paint ----
    OnionSkinSettings onion_skin;
    // The paint tools and their presets, kept as the file gave them until the
    // paint tools read them.
    nlohmann::json paint_tools;
    float laser_size = 4.0f;
    AtomicPreference<bool> laser_sound{false};
    std::array<float, 4> laser_color{1.0f, 77.0f / 255.0f, 77.0f / 255.0f, 1.0f};  // red, green, blue, alpha

    // ---- Decoding, caches and display ----
    bool ram_limit_chosen = false;
    bool dont_wait_incomplete_shots = false;
    OcioConfigChoice ocio_config;
    OcioViewChoice ocio_view;

    // ---- Interface, notifications and panels ----
    std::string notes_export_dir;
    // The studio's OpenID Connect server for the enterprise sign-in; empty for none.
    std::string enterprise_sso_issuer;
    std::string enterprise_sso_client_id;
    AtomicPreference<uint32_t> dismissed_notices{0};  // bits of DismissedNoticeNames
    bool timeline_close_notice_seen = false;
    bool timeline_pinned = false;
    // The timeline is visible. Presentation mode hides it at drawing time and
    // leaves this alone, so a save during it writes the user's own choice.
    bool timeline_shown = true;
    bool left_panel_pinned = false;
    bool right_panel_pinned = false;
    bool top_bar_pinned = false;
    ContactSheetCardPositions contact_sheet_positions;
    bool contact_sheet_reflow_grid = false;
    ContactSheetSettings contact_sheet;

    // ---- Kept by other stores, shown by the window ----
    // Captured from the typed identity, the theme, the interface level, the
    // interface state and the GPU decode switches; written back through them.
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

// Dictation languages in the order of the Preferences window's menu, as
// language codes (0 auto, 1 fr, 2 en, 3 es, 4 de).
inline constexpr std::array<int32_t, 5> kDictationMenuLanguages{0, 2, 1, 3, 4};
// The menu position of a language code; 0 for a code not in the menu.
int32_t DictationLanguagePosition(int32_t language);
// The language code at a menu position; 0 for a position outside the menu.
int32_t DictationLanguageAtPosition(int32_t position);

// The settings as they were at program start, before the settings file was
// read; the start-up replaces the default record once with a capture, and it
// never changes afterwards.
const PreferenceValues& FirstStartPreferenceValues();
void KeepFirstStartPreferenceValues(PreferenceValues values);
