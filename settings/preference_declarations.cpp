// Every preference, declared once: its key, its rule and limits at load, how
// the save writes it, and where and as what control the Preferences window
// shows it. The load and
// the save (preference_keys.cpp), the window's pages, its search index and
// its reset (ui/preferences/preferences_sections.cpp) read these entries.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "settings/preference_key_readers.h"
#include "settings/preference_keys.h"
#include "settings/preference_store.h"

namespace {

using Run = PreferenceRun;
using Rule = ReadRule;
using P = LivePreferences;
using V = PreferenceValues;

// ---- Limits --------------------------------------------------------------------

constexpr double kNoBound = std::numeric_limits<double>::infinity();

// Outside [low, high] the value in memory stays.
constexpr PreferenceLimits Within(double low, double high) {
    return {.outside = OutsideRule::Refuse, .low = low, .high = high};
}
// Above `low` (excluded) and at most `high`; otherwise the value in memory stays.
constexpr PreferenceLimits AboveAndAtMost(double low, double high) {
    return {.outside = OutsideRule::Refuse, .low = low, .high = high, .low_excluded = true};
}
// Outside [low, high] the default.
constexpr PreferenceLimits WithinOrDefault(double low, double high) {
    return {.outside = OutsideRule::Default, .low = low, .high = high};
}
// Below `low` gives `below`, above `high` gives `above`.
constexpr PreferenceLimits Clamped(double low, double below, double high, double above) {
    return {.outside = OutsideRule::Clamp, .low = low, .high = high, .below = below, .above = above};
}
constexpr PreferenceLimits Clamped(double low, double high) { return Clamped(low, low, high, high); }
// Only the listed values; any other follows `outside`.
constexpr PreferenceLimits OneOf(OutsideRule outside, std::array<int32_t, 3> values, uint8_t count) {
    return {.outside = outside, .one_of = values, .one_of_count = count};
}

constexpr PreferenceLimits kSequenceFpsLimits = Clamped(1, 240);
constexpr PreferenceLimits kStillSecondsLimits = Clamped(0, 10);

// ---- The catalogue ---------------------------------------------------------------
//
// In the order in which the load reads them, which matters for a file that fails
// part-way: keys before the failing one stay applied.

constexpr std::array kKeys{
    // Identity, start and updates (after the typed identity).
    PreferenceKey{.key = "startup_behavior",
                  .run = Run::StartAndPlayback,
                  .field = &P::startup_behavior,
                  // 2 "start empty" is kept; any other integer means "offer to reopen".
                  .limits = OneOf(OutsideRule::Default, {0, 2}, 2),
                  .place = {kPrefsGeneral, "Startup Behavior", &V::startup_behavior}},
    PreferenceKey{.key = "open_in_running_player",
                  .run = Run::StartAndPlayback,
                  .rule = Rule::Reader,
                  .field = &P::open_in_running_player,
                  .reader = detail::ReadOpenInRunningPlayerKey,
                  .place = {kPrefsGeneral, "Open files in the running player", &V::open_in_running_player, Toggle()}},
    PreferenceKey{.key = "check_for_updates",
                  .run = Run::StartAndPlayback,
                  .rule = Rule::Reader,
                  .reader = detail::ReadUpdateKeys,
                  .writer = detail::WriteUpdateKeys,
                  .place = {kPrefsGeneral, "Updates", &V::check_for_updates}},
    PreferenceKey{.key = "update_ignored_version", .run = Run::StartAndPlayback, .rule = Rule::Reader},

    // Playback and frames.
    PreferenceKey{.key = "display_in_timecode",
                  .run = Run::StartAndPlayback,
                  .rule = Rule::Plain,
                  .field = &P::display_in_timecode},
    PreferenceKey{.key = "lock_in_out", .run = Run::StartAndPlayback, .field = &P::lock_in_out},
    PreferenceKey{
        .key = "resume_playback_by_default",
        .run = Run::StartAndPlayback,
        .rule = Rule::Plain,
        .field = &P::resume_playback_by_default,
        .place = {kPrefsPlayback, "Resume playback from previous position", &V::resume_playback_by_default, Toggle()}},
    PreferenceKey{
        .key = "start_playback_on_open",
        .run = Run::StartAndPlayback,
        .field = &P::start_playback_on_open,
        .place = {kPrefsPlayback, "Start playback when a file is opened", &V::start_playback_on_open, Toggle()}},
    PreferenceKey{.key = "align_start_frames", .run = Run::StartAndPlayback, .field = &P::align_start_frames},
    PreferenceKey{.key = "default_start_number",
                  .run = Run::StartAndPlayback,
                  .rule = Rule::GuardedOrDefault,
                  .field = &P::default_start_number,
                  .limits = WithinOrDefault(0, 10000000),
                  .place = {kPrefsPlayback, "Default Start Frame", &V::default_start_number, Slider(0, 100000)}},
    PreferenceKey{.key = "sequence_default_fps",
                  .run = Run::StartAndPlayback,
                  .field = &P::sequence_default_fps,
                  .limits = kSequenceFpsLimits,
                  .place = {kPrefsPlayback, "Frame rate for image sequences without one", &V::sequence_default_fps,
                            Slider(1, 240, "%.3f fps")}},
    PreferenceKey{.key = "auto_detect_sequence",
                  .run = Run::StartAndPlayback,
                  .field = &P::auto_detect_sequence,
                  .place = {kPrefsPlayback, "Auto-Detect Sequence", &V::auto_detect_sequence, Toggle()}},
    PreferenceKey{.key = "still_seconds",
                  .run = Run::StartAndPlayback,
                  .field = &P::still_seconds,
                  .limits = kStillSecondsLimits,
                  .place = {kPrefsPlayback, "Still duration when playing a playlist", &V::still_seconds}},
    PreferenceKey{
        .key = "timecode_drop_frame",
        .run = Run::StartAndPlayback,
        .field = &P::timecode_drop_frame,
        .place = {kPrefsPlayback, "Drop-frame timecode at 29.97 and 59.94", &V::timecode_drop_frame, Toggle()}},
    PreferenceKey{
        .key = "double_click_fullscreen",
        .run = Run::StartAndPlayback,
        .field = &P::double_click_fullscreen,
        .place = {kPrefsAppearance, "Double-click on the picture: fullscreen", &V::double_click_fullscreen, Toggle()}},
    PreferenceKey{.key = "show_hover_indicators",
                  .run = Run::StartAndPlayback,
                  .rule = Rule::Plain,
                  .field = &P::show_hover_indicators,
                  .place = {kPrefsAppearance, "Show panel edge hover indicators", &V::show_hover_indicators, Toggle()}},
    PreferenceKey{
        .key = "ab_label_show_clip_name",
        .run = Run::StartAndPlayback,
        .field = &P::ab_label_show_clip_name,
        .place = {kPrefsInfoBar, "Show the clip name beside the A/B labels", &V::ab_label_show_clip_name, Toggle()}},

    // (ab_label_mode and metadata_pinned_keys: interface state.)
    PreferenceKey{
        .key = "preload_b_versions",
        .run = Run::WatermarkAndDecoding,
        .field = &P::preload_b_versions,
        .place = {kPrefsPlayback, "Pre-load B's previous and next versions", &V::preload_b_versions, Toggle()}},

    // Watermark, laser and paint.
    PreferenceKey{.key = "show_watermark",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::show_watermark,
                  .place = {kPrefsWatermark, "Enable Watermark Overlay", &V::show_watermark}},
    PreferenceKey{.key = "onion_skin",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Reader,
                  .reader = detail::ReadOnionSkinKey,
                  .writer = detail::WriteOnionSkinKey},
    PreferenceKey{.key = "paint_tools",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Reader,
                  .reader = detail::ReadPaintToolsKey,
                  .writer = detail::WritePaintToolsKey},
    PreferenceKey{.key = "laser_size",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::laser_size,
                  .limits = Clamped(1, 20)},
    PreferenceKey{
        .key = "laser_sound", .run = Run::WatermarkAndDecoding, .rule = Rule::Plain, .field = &P::laser_sound},
    PreferenceKey{.key = "laser_color",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Reader,
                  .reader = detail::ReadLaserColorKey,
                  .writer = detail::WriteLaserColorKey},
    PreferenceKey{.key = "watermark_source",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_source,
                  .place = {kPrefsWatermark, "Content Source", &V::watermark_source}},
    PreferenceKey{.key = "watermark_custom_text",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_custom_text,
                  .longest_text = 127,
                  .place = {kPrefsWatermark, "Custom Label", &V::watermark_custom_text}},
    PreferenceKey{.key = "watermark_pos_mode",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_pos_mode,
                  .limits = Within(0, 2),
                  .place = {kPrefsWatermark, "Position Mode", &V::watermark_pos_mode}},
    PreferenceKey{.key = "watermark_scale",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_scale,
                  .limits = AboveAndAtMost(0, 10),
                  .place = {kPrefsWatermark, "Scale", &V::watermark_scale}},
    PreferenceKey{.key = "watermark_opacity",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_opacity,
                  .limits = Within(0, 1),
                  .place = {kPrefsWatermark, "Opacity", &V::watermark_opacity}},
    PreferenceKey{.key = "watermark_type",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_type,
                  .limits = Within(0, 1),
                  .place = {kPrefsWatermark, "Watermark Type", &V::watermark_type}},
    PreferenceKey{.key = "watermark_image_path",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_image_path,
                  .longest_text = 255,
                  .place = {kPrefsWatermark, "Browse...", &V::watermark_image_path}},
    PreferenceKey{.key = "watermark_show_name",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_show_name,
                  .place = {kPrefsWatermark, "Show Name", &V::watermark_show_name}},
    PreferenceKey{.key = "watermark_show_email",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_show_email,
                  .place = {kPrefsWatermark, "Show E-mail", &V::watermark_show_email}},
    PreferenceKey{.key = "watermark_show_ip",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_show_ip,
                  .place = {kPrefsWatermark, "Show IP Address", &V::watermark_show_ip}},
    PreferenceKey{.key = "watermark_show_time",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_show_time,
                  .place = {kPrefsWatermark, "Show Date/Time", &V::watermark_show_time}},
    PreferenceKey{.key = "watermark_fixed_pos",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_fixed_pos,
                  .limits = Within(0, 4),
                  .place = {kPrefsWatermark, "Fixed Position", &V::watermark_fixed_pos}},
    // With watermark_tile_angle, watermark_tile_spacing, watermark_legibility and
    // watermark_presets; after the fixed position, whose cell a file without one takes.
    PreferenceKey{.key = "watermark_cell",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Reader,
                  .limits = Within(0, 8),
                  .reader = detail::ReadWatermarkLayoutKeys,
                  .writer = detail::WriteWatermarkLayoutKeys,
                  .place = {kPrefsWatermark, nullptr, In(&V::watermark_layout, &WatermarkLayout::cell)}},
    PreferenceKey{.key = "watermark_tile_angle",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Reader,
                  .limits = Within(-90, 90),
                  .place = {kPrefsWatermark, "Tile Angle", In(&V::watermark_layout, &WatermarkLayout::tile_angle)}},
    PreferenceKey{.key = "watermark_tile_spacing",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Reader,
                  .limits = Within(0.5, 8),
                  .place = {kPrefsWatermark, "Tile Spacing", In(&V::watermark_layout, &WatermarkLayout::tile_spacing)}},
    PreferenceKey{.key = "watermark_legibility",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Reader,
                  .place = {kPrefsWatermark, "Legibility", In(&V::watermark_layout, &WatermarkLayout::legibility)}},

    // Decoding, caches and display.
    PreferenceKey{.key = "realtime_playback",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::realtime_playback,
                  .place = {kPrefsPlayback, "Real-Time Playback (Drop Frames)", &V::realtime_playback, Toggle()}},
    PreferenceKey{.key = "load_alpha",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::load_alpha,
                  .place = {kPrefsCache, "Load Alpha Channel", &V::load_alpha}},
    PreferenceKey{.key = "kvbx_bc6h_vram",
                  .run = Run::WatermarkAndDecoding,
                  .field = &P::kvbx_bc6h_vram,
                  .place = {kPrefsCache, "KVOR: BC6H companion in VRAM (1 byte/px)", &V::kvbx_bc6h_vram}},

    // (role_memory; the GPU decode switches.)
    PreferenceKey{.key = "gpu_prores_decode",
                  .run = Run::ProresAndPanels,
                  .field = &P::gpu_prores_decode,
                  .place = {kPrefsCache, "GPU ProRes decode (beta)", &V::gpu_prores_decode}},
    PreferenceKey{.key = "auto_hide_panels",
                  .run = Run::ProresAndPanels,
                  .rule = Rule::Plain,
                  .field = &P::auto_hide_panels,
                  .place = {kPrefsAppearance, "Auto-Hide Panels (Fullscreen)", &V::auto_hide_panels, Toggle()}},

    // (keymap_f13_f24_row: interface state.)
    PreferenceKey{.key = "vsync_enabled",
                  .run = Run::DisplayAndCaches,
                  .field = &P::vsync_enabled,
                  .place = {kPrefsPlayback, "VSync (no tearing on fast camera moves)", &V::vsync_enabled, Toggle()}},
    PreferenceKey{
        .key = "present_through_dwm",
        .run = Run::DisplayAndCaches,
        .field = &P::present_through_dwm,
        .place =
            {kPrefsPlayback, "Present through DWM (smooth screen sharing)", &V::present_through_dwm, {}, "windows"}},
    // With slow_decode_tier_migrated.
    PreferenceKey{.key = "slow_decode_tier",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Reader,
                  .reader = detail::ReadSlowDecodeTierKeys,
                  .writer = detail::WriteSlowDecodeTierKeys,
                  .place = {kPrefsCache, "When Decoding Is Too Slow", &V::slow_decode_tier}},
    PreferenceKey{.key = "dictated_notes",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Reader,
                  .reader = detail::ReadDictatedNotesKey,
                  .writer = detail::WriteDictatedNotesKey,
                  .place = {kPrefsGeneral, "Dictated notes (local AI)",
                            In(&V::dictated_notes, &DictationSettings::enabled), Toggle()}},
    // Its language, read and written with it.
    PreferenceKey{.key = "dictated_notes",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Reader,
                  .place = {kPrefsGeneral, "Dictation language", In(&V::dictated_notes, &DictationSettings::language)}},
    PreferenceKey{.key = "info_bar_enabled",
                  .run = Run::DisplayAndCaches,
                  .field = &P::info_bar_enabled,
                  .place = {kPrefsInfoBar, "Show the info bar under the image", &V::info_bar_enabled, Toggle()}},
    PreferenceKey{.key = "info_bar",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Reader,
                  .reader = detail::ReadInfoBarKey,
                  .writer = detail::WriteInfoBarKey,
                  .place = {kPrefsInfoBar, "Top Left", In(&V::info_bar, &BurnInSpec::slots)}},
    // Its text size and its dark band, read and written with it.
    PreferenceKey{.key = "info_bar",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Reader,
                  .place = {kPrefsInfoBar, "Text size", In(&V::info_bar, &BurnInSpec::scale), Slider(0.5f, 3, "%.2f")}},
    PreferenceKey{
        .key = "info_bar",
        .run = Run::DisplayAndCaches,
        .rule = Rule::Reader,
        .place = {kPrefsInfoBar, "Dark band behind the text", In(&V::info_bar, &BurnInSpec::background), Toggle()}},
    PreferenceKey{.key = "info_bar_on_top",
                  .run = Run::DisplayAndCaches,
                  .field = &P::info_bar_on_top,
                  .place = {kPrefsInfoBar, "Under the image", &V::info_bar_on_top}},
    PreferenceKey{.key = "ruffle_exporter_path",
                  .run = Run::DisplayAndCaches,
                  .field = &P::ruffle_exporter_path,
                  .place = {kPrefsGeneral, "Ruffle exporter", &V::ruffle_exporter_path}},
    PreferenceKey{.key = "tracker_cache_days",
                  .run = Run::DisplayAndCaches,
                  .field = &P::tracker_cache_days,
                  .limits = Clamped(2, 1, 365, 365),
                  .place = {kPrefsTrackers, "Keep downloaded previews (days)", &V::tracker_cache_days, Slider(1, 365)}},
    PreferenceKey{.key = "bilinear_filtering",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::bilinear_filtering,
                  .place = {kPrefsAppearance, "Bilinear Image Filtering (Smooth)", &V::bilinear_filtering, Toggle()}},
    // 24 bits and every other depth are refused; 32 also turns on 32-bit decoding.
    PreferenceKey{.key = "cache_bit_depth",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::cache_bit_depth,
                  .limits = OneOf(OutsideRule::Refuse, {8, 16, 32}, 3),
                  .after_read = detail::SettleCacheBitDepth,
                  .place = {kPrefsCache, "Cache Precision", &V::cache_bit_depth}},
    // Never written: the load turns it on with a 32-bit cache.
    PreferenceKey{.key = "cache_float",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Reader,
                  .write_rule = WriteRule::NotWritten,
                  .place = {kPrefsCache, "Force 32-bit Decode", &V::cache_float}},
    PreferenceKey{.key = "cache_8bit_save_ram",
                  .run = Run::DisplayAndCaches,
                  .field = &P::cache_8bit_save_ram,
                  .place = {kPrefsCache, "Cache 8-bit to save RAM when not grading", &V::cache_8bit_save_ram}},
    PreferenceKey{.key = "dpi_scale",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::dpi_scale,
                  .limits = Within(0.5, 4),
                  .place = {kPrefsAppearance, "Global UI Scale", &V::dpi_scale, Slider(0.5f, 3, "%.2f")}},
    PreferenceKey{.key = "disk_cache_enabled",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::disk_cache_enabled,
                  .place = {kPrefsCache, "Enable L2 Disk Cache", &V::disk_cache_enabled, Toggle()}},
    PreferenceKey{.key = "disk_cache_keep_across_sessions",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::disk_cache_clear_on_exit,
                  .write_rule = WriteRule::Inverted,
                  .place = {kPrefsCache, "Clear disk cache on exit", &V::disk_cache_clear_on_exit, Toggle()}},
    PreferenceKey{.key = "disk_cache_max_gb",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::disk_cache_max_gb,
                  .limits = AboveAndAtMost(0, kNoBound),
                  .place = {kPrefsCache, "Disk Quota (GB)", &V::disk_cache_max_gb, Slider(5, 250)}},
    PreferenceKey{.key = "ram_limit_gb",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::ram_limit_gb,
                  .limits = Clamped(1, 1, kNoBound, kNoBound),
                  .place = {kPrefsCache, "RAM Limit (GB)", &V::ram_limit_gb}},
    PreferenceKey{.key = "ram_limit_chosen",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::GuardedOrDefault,
                  .field = &P::ram_limit_chosen,
                  .writer = detail::WriteRamLimitChosenKey},
    PreferenceKey{.key = "vram_ring_manual_gb",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::vram_ring_manual_gb,
                  .limits = Clamped(1, 0, 256, 256),
                  .place = {kPrefsCache, "VRAM Ring Limit", &V::vram_ring_manual_gb}},
    PreferenceKey{.key = "video_lookahead_frames",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::video_lookahead_frames,
                  .limits = Clamped(1, 0, 600, 600),
                  .place = {kPrefsCache, "Look-ahead (frames, paused)", &V::video_lookahead_frames}},
    PreferenceKey{
        .key = "preload_all_to_ram",
        .run = Run::DisplayAndCaches,
        .rule = Rule::Plain,
        .field = &P::preload_all_to_ram,
        .place = {kPrefsCache, "Preload Media to RAM (Ultra-smooth Reverse & Scrub)", &V::preload_all_to_ram}},
    PreferenceKey{
        .key = "dont_wait_incomplete_shots", .run = Run::DisplayAndCaches, .field = &P::dont_wait_incomplete_shots},
    PreferenceKey{.key = "default_space_scene_linear",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::default_space_scene_linear,
                  .limits = Within(0, 7),
                  .place = {kPrefsColor, "Scene-linear sources", &V::default_space_scene_linear}},
    PreferenceKey{.key = "default_space_display",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::default_space_display,
                  .limits = Within(0, 7),
                  .place = {kPrefsColor, "Everything else", &V::default_space_display}},
    PreferenceKey{.key = "ocio_config",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Reader,
                  .reader = detail::ReadOcioConfigKey,
                  .writer = detail::WriteOcioConfigKey},
    PreferenceKey{.key = "ocio_view",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Reader,
                  .reader = detail::ReadOcioViewKey,
                  .writer = detail::WriteOcioViewKey},
    PreferenceKey{.key = "hardware_decode_enabled",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::hardware_decode_enabled,
                  .place = {kPrefsCache, "Enable Hardware Decode (Beta)", &V::hardware_decode_enabled}},

    // Interface, notifications and panels (after the console and the panels' state).
    PreferenceKey{.key = "notes_export_dir",
                  .run = Run::NotesAndNotices,
                  .field = &P::notes_export_dir,
                  .write_rule = WriteRule::WhenNotEmpty},
    PreferenceKey{.key = "enable_chat_notifications",
                  .run = Run::NotesAndNotices,
                  .field = &P::enable_chat_notifications,
                  .after_read = detail::MirrorChatNotifications,
                  .place = {kPrefsNotifications, "Notifications", &V::enable_chat_notifications, Toggle()}},
    PreferenceKey{.key = "enterprise_sso_issuer",
                  .run = Run::NotesAndNotices,
                  .field = &P::enterprise_sso_issuer,
                  .write_rule = WriteRule::WhenNotEmpty},
    PreferenceKey{.key = "enterprise_sso_client_id",
                  .run = Run::NotesAndNotices,
                  .field = &P::enterprise_sso_client_id,
                  .write_rule = WriteRule::WhenNotEmpty},

    // (unpublished_review.)
    PreferenceKey{.key = "dismissed_notices",
                  .run = Run::Notifications,
                  .rule = Rule::Reader,
                  .reader = detail::ReadDismissedNoticesKey,
                  .writer = detail::WriteDismissedNoticesKey},
    PreferenceKey{.key = "notify_chat_messages",
                  .run = Run::Notifications,
                  .rule = Rule::Plain,
                  .field = &P::notify_chat_messages,
                  .place = {kPrefsNotifications, "Chat Messages", &V::notify_chat_messages, Toggle()}},
    PreferenceKey{.key = "notify_hand_raises",
                  .run = Run::Notifications,
                  .rule = Rule::Plain,
                  .field = &P::notify_hand_raises,
                  .place = {kPrefsNotifications, "Hand Raises", &V::notify_hand_raises, Toggle()}},
    PreferenceKey{.key = "notify_presence",
                  .run = Run::Notifications,
                  .rule = Rule::Plain,
                  .field = &P::notify_presence,
                  .place = {kPrefsNotifications, "User Connections & Presence", &V::notify_presence, Toggle()}},
    PreferenceKey{.key = "notify_driver_changes",
                  .run = Run::Notifications,
                  .rule = Rule::Plain,
                  .field = &P::notify_driver_changes,
                  .place = {kPrefsNotifications, "Pilot Changes", &V::notify_driver_changes, Toggle()}},
    PreferenceKey{.key = "notify_reactions",
                  .run = Run::Notifications,
                  .rule = Rule::Plain,
                  .field = &P::notify_reactions,
                  .place = {kPrefsNotifications, "Emoji Reactions", &V::notify_reactions, Toggle()}},
    PreferenceKey{
        .key = "timeline_close_notice_seen", .run = Run::Notifications, .field = &P::timeline_close_notice_seen},
    PreferenceKey{
        .key = "timeline_pinned", .run = Run::Notifications, .rule = Rule::Plain, .field = &P::timeline_pinned},

    // (timeline_shown.) A pinned panel is shown at once, fully slid in.
    PreferenceKey{.key = "left_panel_pinned",
                  .run = Run::PinnedPanels,
                  .rule = Rule::Plain,
                  .field = &P::left_panel_pinned,
                  .after_read = detail::ShowLeftPanelIfPinned},
    PreferenceKey{.key = "right_panel_pinned",
                  .run = Run::PinnedPanels,
                  .rule = Rule::Plain,
                  .field = &P::right_panel_pinned,
                  .after_read = detail::ShowRightPanelIfPinned},
    PreferenceKey{.key = "top_bar_pinned",
                  .run = Run::PinnedPanels,
                  .rule = Rule::Plain,
                  .field = &P::top_bar_pinned,
                  .after_read = detail::ShowTopBarIfPinned},

    // (last_session.) The positions are read and written with
    // contact_sheet_layout_centered, which says how to read them.
    PreferenceKey{.key = "contact_sheet_positions",
                  .run = Run::ContactSheet,
                  .rule = Rule::Reader,
                  .reader = detail::ReadContactSheetPositionsKey,
                  .writer = detail::WriteContactSheetPositionsKey},
    PreferenceKey{.key = "contact_sheet_layout_centered", .run = Run::ContactSheet, .rule = Rule::Reader},
    PreferenceKey{.key = "contact_sheet_reflow_grid",
                  .run = Run::ContactSheet,
                  .rule = Rule::Plain,
                  .field = &P::contact_sheet_reflow_grid},
    // With contact_sheet_labels, contact_sheet_badges, contact_sheet_storyboard
    // and contact_sheet_storyboard_mode.
    PreferenceKey{.key = "contact_sheet_card_w",
                  .run = Run::ContactSheet,
                  .rule = Rule::Reader,
                  .reader = detail::ReadContactSheetSettingsKeys,
                  .writer = detail::WriteContactSheetSettingsKeys},
    // Read and written by entries of the ordered table of their own; declared
    // here for the window. The name, the e-mail, the display mode and the
    // level have controls of their own, which no page's reset touches.
    PreferenceKey{.key = "user_name", .run = Run::None, .rule = Rule::Reader, .place = {kPrefsGeneral, "Name"}},
    PreferenceKey{.key = "user_email", .run = Run::None, .rule = Rule::Reader, .place = {kPrefsGeneral, "E-mail"}},
    PreferenceKey{
        .key = "appearance", .run = Run::None, .rule = Rule::Reader, .place = {kPrefsAppearance, "Display mode"}},
    PreferenceKey{.key = "ui_level", .run = Run::None, .rule = Rule::Reader, .place = {kPrefsAppearance, "Interface"}},
    PreferenceKey{.key = "ab_label_mode",
                  .run = Run::None,
                  .rule = Rule::Reader,
                  .place = {kPrefsInfoBar, "A/B labels", &V::ab_label_mode}},
    PreferenceKey{.key = "kvor_gpu_decode",
                  .run = Run::None,
                  .rule = Rule::Reader,
                  .place = {kPrefsCache, "GPU decode for KVOR (beta)", &V::kvor_gpu_decode}},
    PreferenceKey{.key = "gpu_yuv_upload",
                  .run = Run::None,
                  .rule = Rule::Reader,
                  .place = {kPrefsCache, "GPU YUV upload for movies (beta)", &V::gpu_yuv_upload}},
    PreferenceKey{.key = "gpu_video_decode",
                  .run = Run::None,
                  .rule = Rule::Reader,
                  .place = {kPrefsCache, "GPU video decode (beta)", &V::gpu_video_decode}},
};

}  // namespace

std::span<const PreferenceKey> PreferenceKeys() { return kKeys; }

float ClampSequenceFps(float fps) {
    if (std::isnan(fps)) return ShownPreferences{}.sequence_default_fps;
    return std::clamp(fps, float(kSequenceFpsLimits.low), float(kSequenceFpsLimits.high));
}
