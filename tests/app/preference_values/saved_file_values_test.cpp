// A settings file written by an earlier version of the player loads into the
// Preferences window's copy with the values it loaded then: every setting the
// window shows is compared with what that version showed for the same file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <type_traits>
#include <variant>

#include <nlohmann/json.hpp>

#include "app/preference_values/preference_values_live.h"
#include "media/gpu/gpu_decode_preferences.h"
#include "settings/interface_state_store.h"
#include "settings/machine_ram_limit.h"
#include "settings/preference_keys.h"
#include "settings/preference_store.h"
#include "tests/support/build_paths.h"
#include "tests/support/temp_dir.h"

using nlohmann::json;

namespace {

// What the window showed for files/saved_before.json (a file the player wrote)
// before its copy and the live settings were one record, in the record's terms: the
// dictation language is its code ("fr" is 1, which the menu lists second), the
// slow-decode choice the stored tier (0 "auto"), the disk cache's exit switch
// the clear-on-exit flag the file stores inverted.
constexpr const char* kShownBefore = R"json({
    "ab_label_mode / A/B labels": 2,
    "ab_label_show_clip_name / Show the clip name beside the A/B labels": true,
    "auto_detect_sequence / Auto-Detect Sequence": false,
    "auto_hide_panels / Auto-Hide Panels (Fullscreen)": true,
    "bilinear_filtering / Bilinear Image Filtering (Smooth)": false,
    "cache_8bit_save_ram / Cache 8-bit to save RAM when not grading": true,
    "cache_bit_depth / Cache Precision": 16,
    "cache_float / Force 32-bit Decode": false,
    "check_for_updates / Updates": false,
    "default_space_display / Everything else": 2,
    "default_space_scene_linear / Scene-linear sources": 3,
    "default_start_number / Default Start Frame": 86400,
    "dictated_notes / Dictated notes (local AI)": true,
    "dictated_notes / Dictation language": 1,
    "disk_cache_enabled / Enable L2 Disk Cache": false,
    "disk_cache_keep_across_sessions / Clear disk cache on exit": true,
    "disk_cache_max_gb / Disk Quota (GB)": 120,
    "double_click_fullscreen / Double-click on the picture: fullscreen": true,
    "dpi_scale / Global UI Scale": 1.25,
    "enable_chat_notifications / Notifications": false,
    "essential_level": false,
    "gpu_prores_decode / GPU ProRes decode (beta)": true,
    "gpu_video_decode / GPU video decode (beta)": false,
    "gpu_yuv_upload / GPU YUV upload for movies (beta)": false,
    "hardware_decode_enabled / Enable Hardware Decode (Beta)": true,
    "info_bar / Dark band behind the text": false,
    "info_bar / Text size": 1.5,
    "info_bar / Top Left": [
        "{clip}",
        "{shot}",
        "{user}",
        "{frame}",
        "{status}",
        "{fps} fps"
    ],
    "info_bar_enabled / Show the info bar under the image": true,
    "info_bar_on_top / Under the image": true,
    "kvbx_bc6h_vram / KVOR: BC6H companion in VRAM (1 byte/px)": true,
    "kvor_gpu_decode / GPU decode for KVOR (beta)": false,
    "load_alpha / Load Alpha Channel": true,
    "notify_chat_messages / Chat Messages": false,
    "notify_driver_changes / Pilot Changes": false,
    "notify_hand_raises / Hand Raises": false,
    "notify_presence / User Connections & Presence": false,
    "notify_reactions / Emoji Reactions": false,
    "open_in_running_player / Open files in the running player": false,
    "preload_all_to_ram / Preload Media to RAM (Ultra-smooth Reverse & Scrub)": false,
    "preload_b_versions / Pre-load B's previous and next versions": false,
    "present_through_dwm / Present through DWM (smooth screen sharing)": true,
    "ram_limit_gb / RAM Limit (GB)": 8,
    "realtime_playback / Real-Time Playback (Drop Frames)": false,
    "resume_playback_by_default / Resume playback from previous position": false,
    "ruffle_exporter_path / Ruffle exporter": "/opt/ruffle/exporter",
    "sequence_default_fps / Frame rate for image sequences without one": 25.0,
    "show_hover_indicators / Show panel edge hover indicators": false,
    "show_watermark / Enable Watermark Overlay": true,
    "slow_decode_tier / When Decoding Is Too Slow": 0,
    "start_playback_on_open / Start playback when a file is opened": false,
    "startup_behavior / Startup Behavior": 2,
    "still_seconds / Still duration when playing a playlist": 4,
    "theme_pos": 0,
    "timecode_drop_frame / Drop-frame timecode at 29.97 and 59.94": true,
    "tracker_cache_days / Keep downloaded previews (days)": 30,
    "user_email": "ada@example.com",
    "user_name": "Ada Reviewer",
    "video_lookahead_frames / Look-ahead (frames, paused)": 96,
    "vram_ring_manual_gb / VRAM Ring Limit": 4,
    "vsync_enabled / VSync (no tearing on fast camera moves)": false,
    "watermark_cell / ": 2,
    "watermark_custom_text / Custom Label": "STUDIO ONLY",
    "watermark_fixed_pos / Fixed Position": 4,
    "watermark_image_path / Browse...": "/opt/logo.png",
    "watermark_legibility / Legibility": 1,
    "watermark_opacity / Opacity": 0.5,
    "watermark_pos_mode / Position Mode": 2,
    "watermark_presets": 2,
    "watermark_scale / Scale": 1.5,
    "watermark_show_email / Show E-mail": false,
    "watermark_show_ip / Show IP Address": false,
    "watermark_show_name / Show Name": false,
    "watermark_show_time / Show Date/Time": false,
    "watermark_source / Content Source": 1,
    "watermark_tile_angle / Tile Angle": 15.0,
    "watermark_tile_spacing / Tile Spacing": 3.0,
    "watermark_type / Watermark Type": 1
})json";

template <typename T>
json ShownValue(const T& value) {
    // The float is widened without rounding. The fractions in the table, such as 1.25 and 0.5, are
    // exact in binary and so compare equal without a tolerance; a float 0.1 would not equal the
    // 0.1 parsed from JSON.
    if constexpr (std::is_same_v<T, float>) return double(value);
    else
        return value;
}

// Builds the same kind of object as the recorded table, so that the two can be compared name by
// name. It takes a record instead of reading the live settings, which lets the test use it for the
// loaded values and for the defaults alike.
json ShownValues(const PreferenceValues& values) {
    json shown = json::object();
    for (const PreferenceKey& row : PreferenceKeys()) {
        // The name joins key and label because a key alone is not unique: "info_bar" and
        // "dictated_notes" each have several rows. A row without a label still gets the separator,
        // and two rows with the same key and label would overwrite each other.
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate>)
                    shown[std::string(row.key) + " / " + (row.place.label ? row.place.label : "")] =
                        ShownValue(SettingValue(values, member));
            },
            row.place.setting);
    }
    // These five are added by hand under plain names without the separator, as the table has them.
    shown["user_name"] = values.user_name;
    shown["user_email"] = values.user_email;
    shown["theme_pos"] = values.theme_pos;
    shown["essential_level"] = values.essential_level;
    // The number of presets is compared, not their contents.
    shown["watermark_presets"] = values.watermark_presets.size();
    return shown;
}

// The live state is kept, the old file is read over it, and the window's copy is taken and
// compared in both directions: recorded names against the table, newer names against the defaults.
// The restoring at the end follows its own order.
TEST(SavedFileValuesTest, AFileOfAnEarlierVersionShowsTheValuesItShowedThen) {
    // Two stores are kept, the preferences and the interface state, and both are put back at the
    // end.
    const PreferenceValues kept = Preferences();
    const InterfaceStateValues kept_interface = InterfaceState();
    // Sets the memory ceiling before the file is read, so the result does not hang on the machine
    // that runs the test: the expected limit of 8 fits under 64.
    SetMachineRamLimitGb(64);
    InstallGpuDecodePreferences();
    // Reading a file also sets what the values steer (notices, decoders): read back, it puts them back.
    json kept_file;
    WritePreferences(kept_file);
    const std::filesystem::path file =
        std::filesystem::path(testsupport::kSourceDir) / "tests/app/preference_values/files/saved_before.json";
    // The parser throws on malformed text, so a damaged file cannot pass as one with few settings.
    ReadPreferences(json::parse(testsupport::ReadWholeFile(file)));
    // The values go through a capture, the same way the window gets its copy, and are not picked
    // from the live record.
    const json shown = ShownValues(CapturePreferenceValues());
    // The defaults come from a newly built record, not from the live one, which by now holds the
    // file's values.
    const json fresh = ShownValues(PreferenceValues{});
    const json before = json::parse(kShownBefore);
    // Walks the recorded names, so a setting that was removed or had its key or label changed is
    // caught as missing.
    for (const auto& [name, value] : before.items()) {
        // Has to come before the lookup: on a const json object, operator[] with an absent key is
        // undefined behaviour and does not give null.
        ASSERT_TRUE(shown.contains(name)) << name << " is no longer shown";
        // Numbers are compared by value across JSON's integer and floating types, so a recorded 2
        // equals a setting's signed 2.
        EXPECT_EQ(shown[name], value) << name;
    }
    // A setting added since the file was written shows its default.
    for (const auto& [name, value] : shown.items())
        if (!before.contains(name)) EXPECT_EQ(value, fresh[name]) << name;
    // The read comes first for its effects beyond the record. The assignments follow so that both
    // stores end exactly as they were kept, whatever the read made of the values.
    ReadPreferences(kept_file);
    Preferences() = kept;
    InterfaceState() = kept_interface;
    // Set back last, so that the kept file is read under the same ceiling as it was written.
    SetMachineRamLimitGb(0);
}

}  // namespace
