#include "settings/preference_keys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "foundation/toasts.h"
#include "settings/preference_key_readers.h"
#include "settings/preference_store.h"

namespace {

using Run = PreferenceRun;
using Rule = ReadRule;
using P = LivePreferences;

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
                  .limits = OneOf(OutsideRule::Default, {0, 2}, 2)},
    PreferenceKey{.key = "open_in_running_player",
                  .run = Run::StartAndPlayback,
                  .rule = Rule::Reader,
                  .field = &P::open_in_running_player,
                  .reader = detail::ReadOpenInRunningPlayerKey},
    PreferenceKey{.key = "check_for_updates",
                  .run = Run::StartAndPlayback,
                  .rule = Rule::Reader,
                  .reader = detail::ReadUpdateKeys,
                  .writer = detail::WriteUpdateKeys},
    PreferenceKey{.key = "update_ignored_version", .run = Run::StartAndPlayback, .rule = Rule::Reader},

    // Playback and frames.
    PreferenceKey{.key = "display_in_timecode",
                  .run = Run::StartAndPlayback,
                  .rule = Rule::Plain,
                  .field = &P::display_in_timecode},
    PreferenceKey{.key = "lock_in_out", .run = Run::StartAndPlayback, .field = &P::lock_in_out},
    PreferenceKey{.key = "resume_playback_by_default",
                  .run = Run::StartAndPlayback,
                  .rule = Rule::Plain,
                  .field = &P::resume_playback_by_default},
    PreferenceKey{.key = "start_playback_on_open", .run = Run::StartAndPlayback, .field = &P::start_playback_on_open},
    PreferenceKey{.key = "align_start_frames", .run = Run::StartAndPlayback, .field = &P::align_start_frames},
    PreferenceKey{.key = "default_start_number",
                  .run = Run::StartAndPlayback,
                  .rule = Rule::GuardedOrDefault,
                  .field = &P::default_start_number,
                  .limits = WithinOrDefault(0, 10000000)},
    PreferenceKey{.key = "sequence_default_fps",
                  .run = Run::StartAndPlayback,
                  .field = &P::sequence_default_fps,
                  .limits = kSequenceFpsLimits},
    PreferenceKey{.key = "auto_detect_sequence", .run = Run::StartAndPlayback, .field = &P::auto_detect_sequence},
    PreferenceKey{.key = "still_seconds",
                  .run = Run::StartAndPlayback,
                  .field = &P::still_seconds,
                  .limits = kStillSecondsLimits},
    PreferenceKey{.key = "timecode_drop_frame", .run = Run::StartAndPlayback, .field = &P::timecode_drop_frame},
    PreferenceKey{.key = "double_click_fullscreen", .run = Run::StartAndPlayback, .field = &P::double_click_fullscreen},
    PreferenceKey{.key = "show_hover_indicators",
                  .run = Run::StartAndPlayback,
                  .rule = Rule::Plain,
                  .field = &P::show_hover_indicators},
    PreferenceKey{.key = "ab_label_show_clip_name", .run = Run::StartAndPlayback, .field = &P::ab_label_show_clip_name},

    // (ab_label_mode and metadata_pinned_keys: interface state.)
    PreferenceKey{.key = "preload_b_versions", .run = Run::WatermarkAndDecoding, .field = &P::preload_b_versions},

    // Watermark, laser and paint.
    PreferenceKey{
        .key = "show_watermark", .run = Run::WatermarkAndDecoding, .rule = Rule::Plain, .field = &P::show_watermark},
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
                  .field = &P::watermark_source},
    PreferenceKey{.key = "watermark_custom_text",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_custom_text,
                  .longest_text = 127},
    PreferenceKey{.key = "watermark_pos_mode",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_pos_mode,
                  .limits = Within(0, 2)},
    PreferenceKey{.key = "watermark_scale",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_scale,
                  .limits = AboveAndAtMost(0, 10)},
    PreferenceKey{.key = "watermark_opacity",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_opacity,
                  .limits = Within(0, 1)},
    PreferenceKey{.key = "watermark_type",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_type,
                  .limits = Within(0, 1)},
    PreferenceKey{.key = "watermark_image_path",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_image_path,
                  .longest_text = 255},
    PreferenceKey{.key = "watermark_show_name",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_show_name},
    PreferenceKey{.key = "watermark_show_email",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_show_email},
    PreferenceKey{.key = "watermark_show_ip",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_show_ip},
    PreferenceKey{.key = "watermark_show_time",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_show_time},
    PreferenceKey{.key = "watermark_fixed_pos",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::watermark_fixed_pos,
                  .limits = Within(0, 4)},
    // With watermark_tile_angle, watermark_tile_spacing, watermark_legibility and
    // watermark_presets; after the fixed position, whose cell a file without one takes.
    PreferenceKey{.key = "watermark_cell",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Reader,
                  .reader = detail::ReadWatermarkLayoutKeys,
                  .writer = detail::WriteWatermarkLayoutKeys},

    // Decoding, caches and display.
    PreferenceKey{.key = "realtime_playback",
                  .run = Run::WatermarkAndDecoding,
                  .rule = Rule::Plain,
                  .field = &P::realtime_playback},
    PreferenceKey{.key = "load_alpha", .run = Run::WatermarkAndDecoding, .rule = Rule::Plain, .field = &P::load_alpha},
    PreferenceKey{.key = "kvbx_bc6h_vram", .run = Run::WatermarkAndDecoding, .field = &P::kvbx_bc6h_vram},

    // (role_memory; the GPU decode switches.)
    PreferenceKey{.key = "gpu_prores_decode", .run = Run::ProresAndPanels, .field = &P::gpu_prores_decode},
    PreferenceKey{
        .key = "auto_hide_panels", .run = Run::ProresAndPanels, .rule = Rule::Plain, .field = &P::auto_hide_panels},

    // (keymap_f13_f24_row: interface state.)
    PreferenceKey{.key = "vsync_enabled", .run = Run::DisplayAndCaches, .field = &P::vsync_enabled},
    PreferenceKey{.key = "present_through_dwm", .run = Run::DisplayAndCaches, .field = &P::present_through_dwm},
    // With slow_decode_tier_migrated.
    PreferenceKey{.key = "slow_decode_tier",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Reader,
                  .reader = detail::ReadSlowDecodeTierKeys,
                  .writer = detail::WriteSlowDecodeTierKeys},
    PreferenceKey{.key = "dictated_notes",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Reader,
                  .reader = detail::ReadDictatedNotesKey,
                  .writer = detail::WriteDictatedNotesKey},
    PreferenceKey{.key = "info_bar_enabled", .run = Run::DisplayAndCaches, .field = &P::info_bar_enabled},
    PreferenceKey{.key = "info_bar",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Reader,
                  .reader = detail::ReadInfoBarKey,
                  .writer = detail::WriteInfoBarKey},
    PreferenceKey{.key = "info_bar_on_top", .run = Run::DisplayAndCaches, .field = &P::info_bar_on_top},
    PreferenceKey{.key = "ruffle_exporter_path", .run = Run::DisplayAndCaches, .field = &P::ruffle_exporter_path},
    PreferenceKey{.key = "tracker_cache_days",
                  .run = Run::DisplayAndCaches,
                  .field = &P::tracker_cache_days,
                  .limits = Clamped(2, 1, 365, 365)},
    PreferenceKey{.key = "bilinear_filtering",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::bilinear_filtering},
    // 24 bits and every other depth are refused; 32 also turns on 32-bit decoding.
    PreferenceKey{.key = "cache_bit_depth",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::cache_bit_depth,
                  .limits = OneOf(OutsideRule::Refuse, {8, 16, 32}, 3),
                  .after_read = detail::SettleCacheBitDepth},
    PreferenceKey{.key = "cache_8bit_save_ram", .run = Run::DisplayAndCaches, .field = &P::cache_8bit_save_ram},
    PreferenceKey{.key = "dpi_scale",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::dpi_scale,
                  .limits = Within(0.5, 4)},
    PreferenceKey{.key = "disk_cache_enabled",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::disk_cache_enabled},
    PreferenceKey{.key = "disk_cache_keep_across_sessions",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::disk_cache_clear_on_exit,
                  .write_rule = WriteRule::Inverted},
    PreferenceKey{.key = "disk_cache_max_gb",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::disk_cache_max_gb,
                  .limits = AboveAndAtMost(0, kNoBound)},
    PreferenceKey{.key = "ram_limit_gb",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::ram_limit_gb,
                  .limits = Clamped(1, 1, kNoBound, kNoBound)},
    PreferenceKey{.key = "ram_limit_chosen",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::GuardedOrDefault,
                  .field = &P::ram_limit_chosen,
                  .writer = detail::WriteRamLimitChosenKey},
    PreferenceKey{.key = "vram_ring_manual_gb",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::vram_ring_manual_gb,
                  .limits = Clamped(1, 0, 256, 256)},
    PreferenceKey{.key = "video_lookahead_frames",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::video_lookahead_frames,
                  .limits = Clamped(1, 0, 600, 600)},
    PreferenceKey{.key = "preload_all_to_ram",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::preload_all_to_ram},
    PreferenceKey{
        .key = "dont_wait_incomplete_shots", .run = Run::DisplayAndCaches, .field = &P::dont_wait_incomplete_shots},
    PreferenceKey{.key = "default_space_scene_linear",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::default_space_scene_linear,
                  .limits = Within(0, 7)},
    PreferenceKey{.key = "default_space_display",
                  .run = Run::DisplayAndCaches,
                  .rule = Rule::Plain,
                  .field = &P::default_space_display,
                  .limits = Within(0, 7)},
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
                  .field = &P::hardware_decode_enabled},

    // Interface, notifications and panels (after the console and the panels' state).
    PreferenceKey{.key = "notes_export_dir",
                  .run = Run::NotesAndNotices,
                  .field = &P::notes_export_dir,
                  .write_rule = WriteRule::WhenNotEmpty},
    PreferenceKey{.key = "enable_chat_notifications",
                  .run = Run::NotesAndNotices,
                  .field = &P::enable_chat_notifications,
                  .after_read = detail::MirrorChatNotifications},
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
                  .field = &P::notify_chat_messages},
    PreferenceKey{
        .key = "notify_hand_raises", .run = Run::Notifications, .rule = Rule::Plain, .field = &P::notify_hand_raises},
    PreferenceKey{
        .key = "notify_presence", .run = Run::Notifications, .rule = Rule::Plain, .field = &P::notify_presence},
    PreferenceKey{.key = "notify_driver_changes",
                  .run = Run::Notifications,
                  .rule = Rule::Plain,
                  .field = &P::notify_driver_changes},
    PreferenceKey{
        .key = "notify_reactions", .run = Run::Notifications, .rule = Rule::Plain, .field = &P::notify_reactions},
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
};

// ---- Reading one key ------------------------------------------------------------

template <typename T>
struct ValueOf {
    using type = T;
};
template <typename T>
struct ValueOf<AtomicPreference<T>> {
    using type = T;
};

const LivePreferences& Defaults() {
    static const LivePreferences defaults;
    return defaults;
}

[[noreturn]] void ThrowWrongKind(const PreferenceKey& row, const char* expected, const nlohmann::json& value) {
    throw std::runtime_error(std::string(row.key) + " must be " + expected + ", not " + value.type_name());
}

bool InsideLimits(const PreferenceLimits& limits, double value) {
    if (limits.one_of_count > 0)
        return std::find(limits.one_of.begin(), limits.one_of.begin() + limits.one_of_count, value) !=
               limits.one_of.begin() + limits.one_of_count;
    const bool above_low = limits.low_excluded ? value > limits.low : value >= limits.low;
    return above_low && value <= limits.high;
}

// The number to store, or nothing when the value in memory stays (`use_default`
// set when the default replaces it).
std::optional<double> ApplyLimits(const PreferenceLimits& limits, double value, bool& use_default) {
    if (limits.outside == OutsideRule::None || InsideLimits(limits, value)) return value;
    switch (limits.outside) {
        case OutsideRule::Clamp: return value < limits.low ? limits.below : limits.above;
        case OutsideRule::Default: use_default = true; return std::nullopt;
        default: return std::nullopt;
    }
}

// A text cut to at most `longest` bytes without splitting a character.
std::string CutText(std::string text, std::size_t longest) {
    if (longest == 0 || text.size() <= longest) return text;
    std::size_t cut = longest;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text;
}

template <typename Number>
Number NarrowNumber(double value) {
    if constexpr (std::is_same_v<Number, float>) {
        return static_cast<float>(value);
    } else {
        // An integer key stores 32 bits: a value beyond them saturates instead of wrapping.
        const double bounded =
            std::clamp(value, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max()));
        return static_cast<int32_t>(bounded);
    }
}

template <typename Holder>
void ReadValue(const PreferenceKey& row, Holder LivePreferences::*member, const nlohmann::json* value) {
    using T = typename ValueOf<Holder>::type;
    Holder& live = Preferences().*member;
    const auto reset = [&] { live = Defaults().*member; };

    if (value == nullptr) {
        if (row.rule == Rule::GuardedOrDefault) reset();
        return;
    }

    bool right_kind = false;
    const char* expected = "";
    if constexpr (std::is_same_v<T, bool>) {
        right_kind = value->is_boolean();
        expected = "true or false";
    } else if constexpr (std::is_same_v<T, std::string>) {
        right_kind = value->is_string();
        expected = "a text";
    } else if constexpr (std::is_same_v<T, int32_t>) {
        // A plain integer key takes a number with a fraction, truncated; a guarded one does not.
        right_kind = row.rule == Rule::Plain ? value->is_number() : value->is_number_integer();
        expected = "an integer";
    } else {
        right_kind = value->is_number();
        expected = "a number";
    }
    if (!right_kind) {
        if (row.rule == Rule::Plain) ThrowWrongKind(row, expected, *value);
        if (row.rule == Rule::GuardedOrDefault) reset();
        return;
    }

    if constexpr (std::is_same_v<T, bool>) {
        const bool flag = value->get<bool>();
        live = row.write_rule == WriteRule::Inverted ? !flag : flag;
    } else if constexpr (std::is_same_v<T, std::string>) {
        live = CutText(value->get<std::string>(), row.longest_text);
    } else {
        double number = value->get<double>();
        if constexpr (std::is_same_v<T, int32_t>) number = std::trunc(number);
        bool use_default = false;
        const std::optional<double> kept = ApplyLimits(row.limits, number, use_default);
        if (kept) live = NarrowNumber<T>(*kept);
        else if (use_default)
            reset();
    }
}

void ReadKey(const PreferenceKey& row, const nlohmann::json& settings) {
    if (row.reader != nullptr) {
        row.reader(settings);
    } else if (!std::holds_alternative<std::monostate>(row.field)) {
        const nlohmann::json* value = nullptr;
        if (settings.is_object()) {
            const auto found = settings.find(row.key);
            if (found != settings.end()) value = &*found;
        }
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate>) ReadValue(row, member, value);
            },
            row.field);
    }
    if (row.after_read != nullptr) row.after_read();
}

// ---- Writing one key ------------------------------------------------------------

template <typename Holder>
void WriteValue(const PreferenceKey& row, Holder LivePreferences::*member, nlohmann::json& settings) {
    using T = typename ValueOf<Holder>::type;
    const T value = Preferences().*member;
    if constexpr (std::is_same_v<T, bool>) {
        settings[row.key] = row.write_rule == WriteRule::Inverted ? !value : value;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (row.write_rule != WriteRule::WhenNotEmpty || !value.empty()) settings[row.key] = value;
    } else {
        settings[row.key] = value;
    }
}

void WriteKey(const PreferenceKey& row, nlohmann::json& settings) {
    if (row.writer != nullptr) {
        row.writer(settings);
        return;
    }
    std::visit(
        [&](auto member) {
            if constexpr (!std::is_same_v<decltype(member), std::monostate>) WriteValue(row, member, settings);
        },
        row.field);
}

}  // namespace

std::span<const PreferenceKey> PreferenceKeys() { return kKeys; }

void ReadPreferenceRun(PreferenceRun run, const nlohmann::json& settings) {
    for (const PreferenceKey& row : PreferenceKeys())
        if (row.run == run) ReadKey(row, settings);
}

void WritePreferenceRun(PreferenceRun run, nlohmann::json& settings) {
    for (const PreferenceKey& row : PreferenceKeys())
        if (row.run == run) WriteKey(row, settings);
}

float ClampSequenceFps(float fps) {
    if (std::isnan(fps)) return 24.0f;
    return std::clamp(fps, float(kSequenceFpsLimits.low), float(kSequenceFpsLimits.high));
}

void SetChatNotificationsEnabled(bool enabled) {
    Preferences().enable_chat_notifications = enabled;
    SetToastsEnabled(enabled);
}
