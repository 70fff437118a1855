#pragma once
// The live preferences: one process-wide value per preference, each at its
// static default until the settings file is read. The main thread owns them;
// a preference that worker threads read is kept in an atomic member.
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
#include "settings/ocio_preferences.h"
#include "settings/onion_skin.h"
#include "settings/watermark_layout.h"

struct LivePreferences {
    // The program version that wrote the file as loaded; empty when absent.
    // The release notes compare it with the running version.
    std::string saved_by_version;
    // Frame counters show timecode.
    bool display_in_timecode = false;
    // The "Lock In/Out" option: in and out points locked.
    bool lock_in_out = false;

    // ---- Start and updates ----
    int32_t startup_behavior = 0;  // 0 offer to reopen the last session, 2 start empty
    bool open_in_running_player = true;
    bool check_for_updates = true;
    std::string update_ignored_version;

    // ---- Playback and frames ----
    bool resume_playback_by_default = true;
    bool start_playback_on_open = true;
    bool align_start_frames = true;
    int32_t default_start_number = 1001;  // first frame of clips that carry none
    AtomicPreference<float> sequence_default_fps{24.0f};
    AtomicPreference<bool> auto_detect_sequence{true};
    AtomicPreference<int32_t> still_seconds{0};  // a still's hold in a playlist played through
    bool timecode_drop_frame = false;
    bool double_click_fullscreen = false;
    bool show_hover_indicators = true;
    bool ab_label_show_clip_name = false;
    bool preload_b_versions = true;

    // ---- Watermark, laser and paint ----
    bool show_watermark = false;
    OnionSkinSettings onion_skin;
    // The paint tools and their presets, kept as the file gave them until the
    // paint tools read them.
    nlohmann::json paint_tools;
    float laser_size = 4.0f;
    AtomicPreference<bool> laser_sound{false};
    std::array<float, 4> laser_color{1.0f, 77.0f / 255.0f, 77.0f / 255.0f, 1.0f};  // red, green, blue, alpha
    int32_t watermark_source = 0;  // 0 the user's information, 1 the custom text
    std::string watermark_custom_text = "CONFIDENTIAL";
    int32_t watermark_pos_mode = 1;  // 0 fixed, 1 floating, 2 tiled
    float watermark_scale = 1.0f;
    float watermark_opacity = 0.25f;
    int32_t watermark_type = 0;  // 0 text, 1 picture logo
    std::string watermark_image_path;
    bool watermark_show_name = true;
    bool watermark_show_email = true;
    bool watermark_show_ip = true;
    bool watermark_show_time = true;
    int32_t watermark_fixed_pos = 2;  // top left, top right, bottom left, bottom right, centre
    WatermarkLayout watermark_layout;
    std::vector<WatermarkPreset> watermark_presets;

    // ---- Decoding, caches and display ----
    bool realtime_playback = true;
    bool load_alpha = false;
    // In force only where the graphics card supports BPTC textures.
    AtomicPreference<bool> kvbx_bc6h_vram{false};
    bool gpu_prores_decode = false;
    bool auto_hide_panels = false;
    bool vsync_enabled = true;
    bool present_through_dwm = false;
    int32_t slow_decode_tier = 1;  // 0 "auto" (a slow clip moves one proxy tier down), 1 "off"
    DictationSettings dictated_notes;
    bool info_bar_enabled = false;
    BurnInSpec info_bar;
    bool info_bar_on_top = false;
    std::string ruffle_exporter_path;
    int32_t tracker_cache_days = 7;
    bool bilinear_filtering = true;
    int32_t cache_bit_depth = 8;  // 8, 16 or 32 bits per channel
    bool cache_float = false;     // 32-bit decoding, on with a 32-bit cache
    bool cache_8bit_save_ram = false;
    float dpi_scale = 1.0f;
    bool disk_cache_enabled = true;
    // Stored in the file the other way round, as `disk_cache_keep_across_sessions`.
    bool disk_cache_clear_on_exit = false;
    int32_t disk_cache_max_gb = 50;
    int32_t ram_limit_gb = 16;
    bool ram_limit_chosen = false;
    int32_t vram_ring_manual_gb = 0;  // 0 automatic
    int32_t video_lookahead_frames = 48;
    bool preload_all_to_ram = true;
    bool dont_wait_incomplete_shots = false;
    int32_t default_space_scene_linear = 5;  // indexes of the input colour spaces
    int32_t default_space_display = 1;
    OcioConfigChoice ocio_config;
    OcioViewChoice ocio_view;
    bool hardware_decode_enabled = false;

    // ---- Interface, notifications and panels ----
    std::string notes_export_dir;
    // The studio's OpenID Connect server for the enterprise sign-in; empty for none.
    std::string enterprise_sso_issuer;
    std::string enterprise_sso_client_id;
    // Mirrored for other threads by the on-screen notices (SetToastsEnabled).
    bool enable_chat_notifications = true;
    AtomicPreference<uint32_t> dismissed_notices{0};  // bits of DismissedNoticeNames
    bool notify_chat_messages = true;
    bool notify_hand_raises = true;
    bool notify_presence = true;
    bool notify_driver_changes = true;
    bool notify_reactions = true;
    bool timeline_close_notice_seen = false;
    bool timeline_pinned = false;
    // The timeline is visible. Presentation mode hides it; the main loop keeps
    // whether it was already hidden when that mode began, which a save writes.
    bool timeline_shown = true;
    bool presentation_mode = false;
    bool timeline_hidden_before_presentation = false;
    bool left_panel_pinned = false;
    bool right_panel_pinned = false;
    bool top_bar_pinned = false;
    ContactSheetCardPositions contact_sheet_positions;
    bool contact_sheet_reflow_grid = false;
    ContactSheetSettings contact_sheet;
};

LivePreferences& Preferences();
