#pragma once
// Every preference the Preferences window shows and edits, declared here once
// with its type and its default (a fresh profile's), named as its key in the
// settings file where it has one of its own. The live settings
// (LivePreferences, settings/preference_store.h) are made of this record and
// the window's working copy (PreferenceValues, settings/preference_values.h)
// is a copy of it, so a capture and an apply are each one assignment; where a
// value in force has bounds, the apply puts it back inside them after that
// assignment. A value that worker threads read is an AtomicPreference.
#include <cstdint>
#include <string>
#include <vector>

#include "model/watermark_preset.h"
#include "settings/atomic_preference.h"
#include "settings/burn_in_slots.h"
#include "settings/dictation_preferences.h"
#include "settings/watermark_layout.h"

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
