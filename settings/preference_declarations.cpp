// Every preference, declared once: its key, its rule and limits at load, how
// the save writes it, and where and as what control the Preferences window
// shows it. The load and
// the save (preference_keys.cpp), the window's pages, its search index and
// its reset (ui/preferences/preferences_sections.cpp), and the names an apply
// of the window's copy gives what it changed, read these entries. A key whose
// reader or writer spells it is named here by that part's constant.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <type_traits>
#include <variant>

#include "foundation/console_command_line.h"
#include "settings/contact_sheet_preferences.h"
#include "settings/dictation_preferences.h"
#include "settings/early_dpi_scale.h"
#include "settings/interface_state_keys.h"
#include "settings/last_session_object.h"
#include "settings/last_session_restore_labels.h"
#include "settings/preference_groups.h"
#include "settings/preference_key_readers.h"
#include "settings/preference_keys.h"
#include "settings/preference_store.h"
#include "settings/role_memory.h"
#include "settings/start_preferences.h"
#include "settings/watermark_layout.h"

namespace {

using Rule = ReadRule;
using P = PreferenceValues;

// ---- Limits --------------------------------------------------------------------

constexpr double kNoBound = std::numeric_limits<double>::infinity();

// Outside [low, high] the value in memory stays.
constexpr PreferenceLimits Within(double low, double high) {
    // Both ends belong to the range: a watermark_opacity of 0 or 1 is taken from the file, while
    // 1.5 leaves the opacity as it was. Refusing fits numbered choices such as
    // watermark_fixed_pos, 0 to 4, where moving a 7 to the nearest end would select an unrelated
    // position. The range need not match the control: dpi_scale admits 3.5 at load because its
    // limit is 4, though its slider ends at 3. The bounds are doubles, which hold every int32_t
    // exactly, so one type serves whole and fractional keys.
    return {.outside = OutsideRule::Refuse, .low = low, .high = high};
}
// Above `low` (excluded) and at most `high`; otherwise the value in memory stays.
constexpr PreferenceLimits AboveAndAtMost(double low, double high) {
    // Setting low_excluded is the one difference from Within: the lower bound itself is refused
    // too. With (0, 10) a watermark_scale of 0 leaves the old scale, 0.01 and 10 are taken, and
    // 10.5 is refused. disk_cache_max_gb passes kNoBound as its upper end; no finite number
    // exceeds infinity, so the limit turns away zero and negative quotas and sets no ceiling. A
    // quota of 500 therefore passes the limit although the slider of that key ends at 250.
    return {.outside = OutsideRule::Refuse, .low = low, .high = high, .low_excluded = true};
}
// Outside [low, high] the default.
constexpr PreferenceLimits WithinOrDefault(double low, double high) {
    // The result for a bad number does not depend on what was in memory before, unlike with
    // Within. For default_start_number, limited to 0 through 10000000, a file holding -1 or
    // 10000001 gives the default even when another start number was set earlier. Both ends are
    // accepted. The slider of that key covers just 0 to 100000, so 250000 is a legal value in the
    // file that lies outside the slider's range; narrowing this limit to the slider's range would
    // discard such values at load.
    return {.outside = OutsideRule::Default, .low = low, .high = high};
}
// Below `low` gives `below`, above `high` gives `above`.
constexpr PreferenceLimits Clamped(double low, double below, double high, double above) {
    // The replacement may differ from the bound it guards, so a small value can fall to a special
    // one. For vram_ring_manual_gb, (1, 0, 256, 256), a file value of -3 gives 0, 0 stays 0, 1 is
    // kept and 300 gives 256. For tracker_cache_days, (2, 1, 365, 365), everything below 2 becomes
    // 1, so 1 itself survives and 0 turns into 1. Mind the argument order: each bound is followed
    // by its replacement, and since all four are doubles the compiler accepts them swapped. The
    // designators below keep the member order instead, which C++ requires.
    return {.outside = OutsideRule::Clamp, .low = low, .high = high, .below = below, .above = above};
}
// The plain form, where each bound is its own replacement: laser_size with (1, 20) turns 0 into 1
// and 25 into 20, and leaves 1 and 20 alone. Use the four-value form when a number below the range
// has to become something other than the lowest allowed one. ram_limit_gb spells out (1, 1,
// kNoBound, kNoBound), which equals calling this one with (1, kNoBound): a limit of 0 becomes 1
// and no finite limit is lowered.
constexpr PreferenceLimits Clamped(double low, double high) { return Clamped(low, low, high, high); }
// Only the listed values; any other follows `outside`.
constexpr PreferenceLimits OneOf(OutsideRule outside, std::array<int32_t, 3> values, uint8_t count) {
    // The array has three slots whatever the list's length, and count tells how many of them are
    // meant. startup_behavior passes {0, 2} with a count of 2; the third slot is then filled with
    // 0 by the language, and the count keeps that filler out of the list. Too high a count would
    // let a 0 through for a list that does not name it. cache_bit_depth uses all three slots, {8,
    // 16, 32}, with Refuse, so 24 leaves the depth as it was, while a startup_behavior of 1 gives
    // the default. A fourth value needs a wider array type here.
    return {.outside = outside, .one_of = values, .one_of_count = count};
}

// Named because two places need the same bounds: the sequence_default_fps entry, for the value in
// the file, and ClampSequenceFps at the end, for a rate handed over at run time. A change here
// moves both together, so a rate that ClampSequenceFps returns also passes the load unchanged. The
// slider of the entry repeats 1 and 240 as its own numbers and has to be changed by hand along
// with this line. Since the two-value form is used, 0 becomes 1 and 1000 becomes 240.
constexpr PreferenceLimits kSequenceFpsLimits = Clamped(1, 240);
// Zero is a legal duration, not a marker for a bad value: the range is closed, so 0 and 10 both
// stay, -1 becomes 0 and 12 becomes 10. Whatever consumes still_seconds must therefore cope with a
// duration of 0.
constexpr PreferenceLimits kStillSecondsLimits = Clamped(0, 10);

// ---- Places ----------------------------------------------------------------------

// A place that edits the key's own field, which the catalogue fills in below,
// so each member is named once.
constexpr PreferencePlace Shown(int32_t section, const char* label, PreferenceControl control = {}) {
    // The setting is left out on purpose: its empty state is the mark by which WithFieldsShown
    // knows that it has to copy the key's field into the place. An entry using this helper
    // therefore needs a .field, or its place ends up editing nothing. Entries spell the place out
    // in braces when they have no field of their own, as with "Updates", when they edit a member
    // inside a larger value, as "Tile Angle" does through In, or when they fill the last member
    // too, as present_through_dwm does with "windows". Without a control argument, as for "Startup
    // Behavior", the control keeps its default state.
    return {.section = section, .label = label, .control = control};
}

// Bridges two variant types that are not the same: the one a key's field is kept in and the
// wider-purpose one a place's setting is kept in, which also takes what In builds. It is constexpr
// because WithFieldsShown calls it while kKeys is being computed by the compiler. The address of a
// member of P is merely passed on; no preference value is read here, so the result is equally
// usable with whichever PreferenceValues object it is later applied to.
constexpr PreferencesSetting SettingOfField(const PreferenceField& field) {
    // std::visit demands the same return type for every alternative, and the lambda returns a
    // differently typed member pointer for each kind of field. The explicit return type turns all
    // of them into a PreferencesSetting before visit compares them; with a deduced type the call
    // would not compile. The lambda is compiled for every alternative the field variant has,
    // including ones that no key in the catalogue uses.
    return std::visit(
        [](auto member) -> PreferencesSetting {
            // The parameter is taken by value through auto, so decltype(member) is the bare
            // alternative type without const or a reference. With a const auto& parameter this
            // comparison would be false for the empty state as well, and the branch for it would
            // never be chosen. The test is made on the type, at compile time, separately for each
            // alternative.
            if constexpr (std::is_same_v<decltype(member), std::monostate>) {
                // A key without a field gives a setting in its default state. That is the intended
                // outcome for shown entries that have neither a field nor a setting, such as
                // "Name", "E-mail", "Display mode" and "Interface": WithFieldsShown stores this
                // value over an equally empty one, so they keep their page and label but point to
                // no preference. Code that walks the places must expect such entries and test for
                // the empty setting before using it as a member pointer.
                return {};
            } else {
                // The member pointer converts to the alternative of the setting that has its type;
                // for startup_behavior, &P::startup_behavior goes in and comes out as the same
                // pointer in the other variant. If a new kind of field is added to PreferenceField
                // and PreferencesSetting cannot hold it, this line stops the build, even while no
                // key uses that kind yet, so both types have to grow together.
                return member;
            }
        },
        field);
}

// A shown key whose place names no setting of its own edits its field.
template <std::size_t Count>
constexpr std::array<PreferenceKey, Count> WithFieldsShown(std::array<PreferenceKey, Count> keys) {
    // The loop edits the function's own copy through a reference; iterating by value would drop
    // the changes. No entry is moved, merged or removed, which keeps the load order, and that
    // order carries meaning: watermark_fixed_pos has to stay ahead of kWatermarkCellKey. Entries
    // are treated one by one even when they share a key. kInfoBarKey appears three times, for the
    // slots, the text size and the dark band, and each keeps its own place, while the first alone
    // has the reader and the writer. Count is deduced from the list, so adding an entry needs no
    // number changed.
    for (PreferenceKey& key : keys) {
        // Keys on no page stay as declared. lock_in_out, align_start_frames and laser_size have a
        // field but no place; without this skip they would receive a setting too, and anything
        // that looks at the setting alone would take them for shown preferences. Giving such a key
        // a control later is a matter of adding its place, after which the line below fills in the
        // setting.
        if (key.place.section == kNoPreferencesPage) continue;
        // A setting written in the entry wins over the field. "Real-Time Playback (Drop Frames)"
        // comes from Shown with an empty setting and receives &P::realtime_playback, whereas "Tile
        // Angle" already points into watermark_layout and is left alone. For
        // disk_cache_keep_across_sessions the place receives disk_cache_clear_on_exit, so the
        // control edits "clear" while the key in the file says "keep"; the two are opposites,
        // which is why that entry has WriteRule::Inverted. Changing the field of such a key
        // without its write rule would reverse the meaning of the stored value.
        if (std::holds_alternative<std::monostate>(key.place.setting)) key.place.setting = SettingOfField(key.field);
    }
    // The finished copy initialises kKeys, which is constexpr, so all of this happens during
    // compilation. The catalogue is complete before any code runs, and other static objects may
    // read it in their constructors whatever the order of initialisation. It also means that
    // everything called from an entry, such as Toggle, Slider and In, has to be usable in a
    // constant expression; a helper that allocates memory which outlives the evaluation would not
    // compile here.
    return keys;
}

// ---- The catalogue ---------------------------------------------------------------
//
// In the order in which the load reads them, which matters for a file that fails
// part-way: keys before the failing one stay applied.

constexpr std::array kKeys = WithFieldsShown(std::array{
    // Identity, start and updates.
    PreferenceKey{.key = detail::kSavedByVersionKey,
                  .rule = Rule::Reader,
                  .reader = detail::ReadSavedByVersionKey,
                  .writer = detail::WriteSavedByVersionKey},
    // The typed identity: the name and the e-mail, each written only when not
    // empty, with controls of their own that no page's reset touches.
    PreferenceKey{.key = kUserNameKey,
                  .rule = Rule::Reader,
                  .reader = ReadIdentityKeys,
                  .writer = WriteIdentityKeys,
                  .place = {kPrefsGeneral, "Name"}},
    PreferenceKey{.key = kUserEmailKey, .rule = Rule::Reader, .place = {kPrefsGeneral, "E-mail"}},
    PreferenceKey{.key = "startup_behavior",
                  .field = &P::startup_behavior,
                  // 2 "start empty" is kept; any other integer means "offer to reopen".
                  .limits = OneOf(OutsideRule::Default, {0, 2}, 2),
                  .place = Shown(kPrefsGeneral, "Startup Behavior")},
    PreferenceKey{.key = kOpenInRunningPlayerKey,
                  .rule = Rule::Reader,
                  .field = &P::open_in_running_player,
                  .reader = detail::ReadOpenInRunningPlayerKey,
                  .place = Shown(kPrefsGeneral, "Open files in the running player",
                                 Toggle().OnPage(PageRows::Start).OnTab(TabRows::Startup))},
    PreferenceKey{.key = kCheckForUpdatesKey,
                  .rule = Rule::Reader,
                  .reader = detail::ReadUpdateKeys,
                  .writer = detail::WriteUpdateKeys,
                  .place = {kPrefsGeneral, "Updates", &P::check_for_updates}},
    PreferenceKey{.key = kUpdateIgnoredVersionKey, .rule = Rule::Reader},

    // Playback and frames.
    PreferenceKey{.key = "display_in_timecode", .rule = Rule::Plain, .field = &P::display_in_timecode},
    PreferenceKey{.key = "lock_in_out", .field = &P::lock_in_out},
    PreferenceKey{.key = "resume_playback_by_default",
                  .rule = Rule::Plain,
                  .field = &P::resume_playback_by_default,
                  .place = Shown(kPrefsPlayback, "Resume playback from previous position",
                                 Toggle().OnPage(PageRows::Playing).OnTab(TabRows::PlaybackOptions))},
    PreferenceKey{.key = "start_playback_on_open",
                  .field = &P::start_playback_on_open,
                  .place = Shown(kPrefsPlayback, "Start playback when a file is opened",
                                 Toggle().OnPage(PageRows::Playing).OnTab(TabRows::PlaybackOptions))},
    PreferenceKey{.key = "align_start_frames", .field = &P::align_start_frames},
    PreferenceKey{.key = "default_start_number",
                  .rule = Rule::GuardedOrDefault,
                  .field = &P::default_start_number,
                  .limits = WithinOrDefault(0, 10000000),
                  .place = Shown(kPrefsPlayback, "Default Start Frame", Slider(0, 100000).OnPage(PageRows::Frames))},
    PreferenceKey{.key = "sequence_default_fps",
                  .field = &P::sequence_default_fps,
                  .limits = kSequenceFpsLimits,
                  .place = Shown(kPrefsPlayback, "Frame rate for image sequences without one",
                                 Slider(1, 240, "%.3f fps").OnPage(PageRows::Frames)),
                  .change_named = ChangeNamed::Unnamed},
    PreferenceKey{.key = "auto_detect_sequence",
                  .field = &P::auto_detect_sequence,
                  .place = Shown(kPrefsPlayback, "Auto-Detect Sequence",
                                 Toggle().OnPage(PageRows::Frames).OnTab(TabRows::Defaults)),
                  .change_named = ChangeNamed::Unnamed},
    PreferenceKey{.key = "still_seconds",
                  .field = &P::still_seconds,
                  .limits = kStillSecondsLimits,
                  .place = Shown(kPrefsPlayback, "Still duration when playing a playlist"),
                  .change_named = ChangeNamed::Unnamed},
    PreferenceKey{
        .key = "timecode_drop_frame",
        .field = &P::timecode_drop_frame,
        .place = Shown(kPrefsPlayback, "Drop-frame timecode at 29.97 and 59.94", Toggle().OnPage(PageRows::FramesEnd))},
    PreferenceKey{.key = "double_click_fullscreen",
                  .field = &P::double_click_fullscreen,
                  .place = Shown(kPrefsAppearance, "Double-click on the picture: fullscreen",
                                 Toggle().OnPage(PageRows::Panels, 1).OnTab(TabRows::DefaultsAfterAbMode, 1))},
    PreferenceKey{.key = "show_hover_indicators",
                  .rule = Rule::Plain,
                  .field = &P::show_hover_indicators,
                  .place = Shown(kPrefsAppearance, "Show panel edge hover indicators",
                                 Toggle().OnPage(PageRows::Panels).OnTab(TabRows::Defaults))},
    PreferenceKey{.key = "ab_label_show_clip_name",
                  .field = &P::ab_label_show_clip_name,
                  .place = Shown(kPrefsInfoBar, "Show the clip name beside the A/B labels",
                                 Toggle().OnPage(PageRows::AbLabels).OnTab(TabRows::DefaultsAfterAbMode))},

    // Interface state.
    PreferenceKey{.key = kAbLabelModeKey,
                  .rule = Rule::Reader,
                  .reader = ReadAbLabelModeKey,
                  .writer = WriteAbLabelModeKey,
                  .place = {kPrefsInfoBar, "A/B labels", &P::ab_label_mode},
                  .change_named = ChangeNamed::ByItsOwnStep},
    PreferenceKey{.key = kMetadataPinnedKeysKey,
                  .rule = Rule::Reader,
                  .reader = ReadPinnedMetadataKeysKey,
                  .writer = WritePinnedMetadataKeysKey},
    PreferenceKey{.key = "preload_b_versions",
                  .field = &P::preload_b_versions,
                  .place = Shown(kPrefsPlayback, "Pre-load B's previous and next versions",
                                 Toggle().OnPage(PageRows::Playing, 1).OnTab(TabRows::DefaultsAfterAbMode))},

    // Watermark, laser and paint.
    PreferenceKey{.key = "show_watermark",
                  .rule = Rule::Plain,
                  .field = &P::show_watermark,
                  .place = Shown(kPrefsWatermark, "Enable Watermark Overlay")},
    PreferenceKey{.key = detail::kOnionSkinKey,
                  .rule = Rule::Reader,
                  .reader = detail::ReadOnionSkinKey,
                  .writer = detail::WriteOnionSkinKey},
    PreferenceKey{.key = kPaintToolsKey,
                  .rule = Rule::Reader,
                  .reader = detail::ReadPaintToolsKey,
                  .writer = detail::WritePaintToolsKey},
    PreferenceKey{.key = "laser_size", .rule = Rule::Plain, .field = &P::laser_size, .limits = Clamped(1, 20)},
    PreferenceKey{.key = "laser_sound", .rule = Rule::Plain, .field = &P::laser_sound},
    PreferenceKey{.key = detail::kLaserColorKey,
                  .rule = Rule::Reader,
                  .reader = detail::ReadLaserColorKey,
                  .writer = detail::WriteLaserColorKey},
    PreferenceKey{.key = "watermark_source",
                  .rule = Rule::Plain,
                  .field = &P::watermark_source,
                  .place = Shown(kPrefsWatermark, "Content Source")},
    PreferenceKey{.key = "watermark_custom_text",
                  .rule = Rule::Plain,
                  .field = &P::watermark_custom_text,
                  .longest_text = 127,
                  .place = Shown(kPrefsWatermark, "Custom Label"),
                  .change_named = ChangeNamed::Unnamed},
    PreferenceKey{.key = "watermark_pos_mode",
                  .rule = Rule::Plain,
                  .field = &P::watermark_pos_mode,
                  .limits = Within(0, 2),
                  .place = Shown(kPrefsWatermark, "Position Mode")},
    PreferenceKey{.key = "watermark_scale",
                  .rule = Rule::Plain,
                  .field = &P::watermark_scale,
                  .limits = AboveAndAtMost(0, 10),
                  .place = Shown(kPrefsWatermark, "Scale")},
    PreferenceKey{.key = "watermark_opacity",
                  .rule = Rule::Plain,
                  .field = &P::watermark_opacity,
                  .limits = Within(0, 1),
                  .place = Shown(kPrefsWatermark, "Opacity")},
    PreferenceKey{.key = "watermark_type",
                  .rule = Rule::Plain,
                  .field = &P::watermark_type,
                  .limits = Within(0, 1),
                  .place = Shown(kPrefsWatermark, "Watermark Type")},
    PreferenceKey{.key = "watermark_image_path",
                  .rule = Rule::Plain,
                  .field = &P::watermark_image_path,
                  .longest_text = 255,
                  .place = Shown(kPrefsWatermark, "Browse...")},
    PreferenceKey{.key = "watermark_show_name",
                  .rule = Rule::Plain,
                  .field = &P::watermark_show_name,
                  .place = Shown(kPrefsWatermark, "Show Name")},
    PreferenceKey{.key = "watermark_show_email",
                  .rule = Rule::Plain,
                  .field = &P::watermark_show_email,
                  .place = Shown(kPrefsWatermark, "Show E-mail")},
    PreferenceKey{.key = "watermark_show_ip",
                  .rule = Rule::Plain,
                  .field = &P::watermark_show_ip,
                  .place = Shown(kPrefsWatermark, "Show IP Address")},
    PreferenceKey{.key = "watermark_show_time",
                  .rule = Rule::Plain,
                  .field = &P::watermark_show_time,
                  .place = Shown(kPrefsWatermark, "Show Date/Time")},
    PreferenceKey{.key = "watermark_fixed_pos",
                  .rule = Rule::Plain,
                  .field = &P::watermark_fixed_pos,
                  .limits = Within(0, 4),
                  .place = Shown(kPrefsWatermark, "Fixed Position")},
    // With watermark_tile_angle, watermark_tile_spacing, watermark_legibility and
    // watermark_presets; after the fixed position, whose cell a file without one takes.
    PreferenceKey{.key = kWatermarkCellKey,
                  .rule = Rule::Reader,
                  .limits = Within(0, 8),
                  .reader = detail::ReadWatermarkLayoutKeys,
                  .writer = detail::WriteWatermarkLayoutKeys,
                  .place = {kPrefsWatermark, nullptr, In(&P::watermark_layout, &WatermarkLayout::cell)},
                  .change_named = ChangeNamed::Unnamed},
    PreferenceKey{.key = kWatermarkTileAngleKey,
                  .rule = Rule::Reader,
                  .limits = Within(-90, 90),
                  .place = {kPrefsWatermark, "Tile Angle", In(&P::watermark_layout, &WatermarkLayout::tile_angle)},
                  .change_named = ChangeNamed::Unnamed},
    PreferenceKey{.key = kWatermarkTileSpacingKey,
                  .rule = Rule::Reader,
                  .limits = Within(0.5, 8),
                  .place = {kPrefsWatermark, "Tile Spacing", In(&P::watermark_layout, &WatermarkLayout::tile_spacing)},
                  .change_named = ChangeNamed::Unnamed},
    PreferenceKey{.key = kWatermarkLegibilityKey,
                  .rule = Rule::Reader,
                  .place = {kPrefsWatermark, "Legibility", In(&P::watermark_layout, &WatermarkLayout::legibility)},
                  .change_named = ChangeNamed::Unnamed},

    // Decoding, caches and display.
    PreferenceKey{.key = "realtime_playback",
                  .rule = Rule::Plain,
                  .field = &P::realtime_playback,
                  .place = Shown(kPrefsPlayback, "Real-Time Playback (Drop Frames)",
                                 Toggle().OnPage(PageRows::Playing).OnTab(TabRows::PlaybackOptions))},
    PreferenceKey{.key = "load_alpha",
                  .rule = Rule::Plain,
                  .field = &P::load_alpha,
                  .place = Shown(kPrefsCache, "Load Alpha Channel"),
                  .change_named = ChangeNamed::ByItsOwnStep},
    PreferenceKey{.key = "kvbx_bc6h_vram",
                  .field = &P::kvbx_bc6h_vram,
                  .place = Shown(kPrefsCache, "KVOR: BC6H companion in VRAM (1 byte/px)"),
                  .change_named = ChangeNamed::ByItsOwnStep},

    PreferenceKey{
        .key = kRoleMemoryKey, .rule = Rule::Reader, .reader = ReadRoleMemoryKey, .writer = WriteRoleMemoryKey},
    // The GPU decode switches, read and written as one group.
    PreferenceKey{.key = kKvorGpuDecodeKey,
                  .rule = Rule::Reader,
                  .reader = detail::ReadGpuDecodeKeys,
                  .writer = detail::WriteGpuDecodeKeys,
                  .place = {kPrefsCache, "GPU decode for KVOR (beta)", &P::kvor_gpu_decode},
                  .change_named = ChangeNamed::ByItsOwnStep},
    PreferenceKey{.key = kGpuYuvUploadKey,
                  .rule = Rule::Reader,
                  .place = {kPrefsCache, "GPU YUV upload for movies (beta)", &P::gpu_yuv_upload},
                  .change_named = ChangeNamed::ByItsOwnStep},
    PreferenceKey{.key = kGpuVideoDecodeKey,
                  .rule = Rule::Reader,
                  .place = {kPrefsCache, "GPU video decode (beta)", &P::gpu_video_decode},
                  .change_named = ChangeNamed::ByItsOwnStep},
    PreferenceKey{.key = "gpu_prores_decode",
                  .field = &P::gpu_prores_decode,
                  .place = Shown(kPrefsCache, "GPU ProRes decode (beta)")},
    PreferenceKey{.key = "auto_hide_panels",
                  .rule = Rule::Plain,
                  .field = &P::auto_hide_panels,
                  .place = Shown(kPrefsAppearance, "Auto-Hide Panels (Fullscreen)",
                                 Toggle().OnPage(PageRows::Panels).OnTab(TabRows::DefaultsAfterAbMode))},

    PreferenceKey{.key = kF13F24RowKey, .rule = Rule::Reader, .reader = ReadF13F24RowKey, .writer = WriteF13F24RowKey},
    PreferenceKey{.key = "vsync_enabled",
                  .field = &P::vsync_enabled,
                  .place = Shown(kPrefsPlayback, "VSync (no tearing on fast camera moves)",
                                 Toggle().OnPage(PageRows::Playing).OnTab(TabRows::VSync))},
    PreferenceKey{
        .key = "present_through_dwm",
        .field = &P::present_through_dwm,
        .place =
            {kPrefsPlayback, "Present through DWM (smooth screen sharing)", &P::present_through_dwm, {}, "windows"}},
    // With slow_decode_tier_migrated.
    PreferenceKey{.key = detail::kSlowDecodeTierKey,
                  .rule = Rule::Reader,
                  .reader = detail::ReadSlowDecodeTierKeys,
                  .writer = detail::WriteSlowDecodeTierKeys,
                  .place = {kPrefsCache, "When Decoding Is Too Slow", &P::slow_decode_tier},
                  .change_named = ChangeNamed::ByItsOwnStep},
    PreferenceKey{.key = kDictatedNotesKey,
                  .rule = Rule::Reader,
                  .reader = detail::ReadDictatedNotesKey,
                  .writer = detail::WriteDictatedNotesKey,
                  .place = {kPrefsGeneral, "Dictated notes (local AI)",
                            In(&P::dictated_notes, &DictationSettings::enabled), Toggle().OnPage(PageRows::Dictation)},
                  .change_named = ChangeNamed::ByItsOwnStep},
    // Its language, read and written with it.
    PreferenceKey{.key = kDictatedNotesKey,
                  .rule = Rule::Reader,
                  .place = {kPrefsGeneral, "Dictation language", In(&P::dictated_notes, &DictationSettings::language)},
                  .change_named = ChangeNamed::ByItsOwnStep},
    PreferenceKey{.key = "info_bar_enabled",
                  .field = &P::info_bar_enabled,
                  .place = Shown(kPrefsInfoBar, "Show the info bar under the image",
                                 Toggle().OnPage(PageRows::InfoBarShown).OnTab(TabRows::InfoBarShown))},
    PreferenceKey{.key = detail::kInfoBarKey,
                  .rule = Rule::Reader,
                  .reader = detail::ReadInfoBarKey,
                  .writer = detail::WriteInfoBarKey,
                  .place = {kPrefsInfoBar, "Top Left", In(&P::info_bar, &BurnInSpec::slots)},
                  .change_named = ChangeNamed::Unnamed},
    // Its text size and its dark band, read and written with it.
    PreferenceKey{.key = detail::kInfoBarKey,
                  .rule = Rule::Reader,
                  .place = {kPrefsInfoBar, "Text size", In(&P::info_bar, &BurnInSpec::scale),
                            Slider(0.5f, 3, "%.2f").OnPage(PageRows::InfoBarLook)},
                  .change_named = ChangeNamed::Unnamed},
    PreferenceKey{.key = detail::kInfoBarKey,
                  .rule = Rule::Reader,
                  .place = {kPrefsInfoBar, "Dark band behind the text", In(&P::info_bar, &BurnInSpec::background),
                            Toggle().OnPage(PageRows::InfoBarLook).OnTab(TabRows::InfoBarLook)},
                  .change_named = ChangeNamed::Unnamed},
    PreferenceKey{
        .key = "info_bar_on_top", .field = &P::info_bar_on_top, .place = Shown(kPrefsInfoBar, "Under the image")},
    PreferenceKey{.key = "ruffle_exporter_path",
                  .field = &P::ruffle_exporter_path,
                  .place = Shown(kPrefsGeneral, "Ruffle exporter")},
    PreferenceKey{.key = "tracker_cache_days",
                  .field = &P::tracker_cache_days,
                  .limits = Clamped(2, 1, 365, 365),
                  .place = Shown(kPrefsTrackers, "Keep downloaded previews (days)",
                                 Slider(1, 365).OnPage(PageRows::TrackerPreviews)),
                  .change_named = ChangeNamed::Unnamed},
    PreferenceKey{.key = "bilinear_filtering",
                  .rule = Rule::Plain,
                  .field = &P::bilinear_filtering,
                  .place = Shown(kPrefsAppearance, "Bilinear Image Filtering (Smooth)",
                                 Toggle().OnPage(PageRows::Panels, 1).OnTab(TabRows::DefaultsAfterAbMode, 1))},
    // 24 bits and every other depth are refused; 32 also turns on 32-bit decoding.
    PreferenceKey{.key = "cache_bit_depth",
                  .rule = Rule::Plain,
                  .field = &P::cache_bit_depth,
                  .limits = OneOf(OutsideRule::Refuse, {8, 16, 32}, 3),
                  .after_read = detail::SettleCacheBitDepth,
                  .place = Shown(kPrefsCache, "Cache Precision"),
                  .change_named = ChangeNamed::ByItsOwnStep},
    // Never written: the load turns it on with a 32-bit cache.
    PreferenceKey{.key = "cache_float",
                  .rule = Rule::Reader,
                  .write_rule = WriteRule::NotWritten,
                  .place = {kPrefsCache, "Force 32-bit Decode", &P::cache_float},
                  .change_named = ChangeNamed::ByItsOwnStep},
    PreferenceKey{.key = "cache_8bit_save_ram",
                  .field = &P::cache_8bit_save_ram,
                  .place = Shown(kPrefsCache, "Cache 8-bit to save RAM when not grading"),
                  .change_named = ChangeNamed::ByItsOwnStep},
    PreferenceKey{.key = kDpiScaleKey,
                  .rule = Rule::Plain,
                  .field = &P::dpi_scale,
                  .limits = Within(0.5, 4),
                  .place = Shown(kPrefsAppearance, "Global UI Scale",
                                 Slider(0.5f, 3, "%.2f").OnPage(PageRows::Panels, 1).WithButtonBeside("Reset")),
                  .change_named = ChangeNamed::ByItsOwnStep},
    PreferenceKey{.key = "disk_cache_enabled",
                  .rule = Rule::Plain,
                  .field = &P::disk_cache_enabled,
                  .place = Shown(kPrefsCache, "Enable L2 Disk Cache", Toggle().OnPage(PageRows::DiskCache)),
                  .change_named = ChangeNamed::ByItsOwnStep},
    PreferenceKey{.key = "disk_cache_keep_across_sessions",
                  .rule = Rule::Plain,
                  .field = &P::disk_cache_clear_on_exit,
                  .write_rule = WriteRule::Inverted,
                  .place = Shown(kPrefsCache, "Clear disk cache on exit", Toggle().OnPage(PageRows::DiskClearOnExit)),
                  .change_named = ChangeNamed::ByItsOwnStep},
    PreferenceKey{.key = "disk_cache_max_gb",
                  .rule = Rule::Plain,
                  .field = &P::disk_cache_max_gb,
                  .limits = AboveAndAtMost(0, kNoBound),
                  .place = Shown(kPrefsCache, "Disk Quota (GB)", Slider(5, 250).OnPage(PageRows::DiskQuota)),
                  .change_named = ChangeNamed::ByItsOwnStep},
    PreferenceKey{.key = "ram_limit_gb",
                  .rule = Rule::Plain,
                  .field = &P::ram_limit_gb,
                  .limits = Clamped(1, 1, kNoBound, kNoBound),
                  .place = Shown(kPrefsCache, "RAM Limit (GB)"),
                  .change_named = ChangeNamed::ByItsOwnStep},
    PreferenceKey{.key = detail::kRamLimitChosenKey,
                  .rule = Rule::GuardedOrDefault,
                  .field = &P::ram_limit_chosen,
                  .writer = detail::WriteRamLimitChosenKey},
    PreferenceKey{.key = "vram_ring_manual_gb",
                  .rule = Rule::Plain,
                  .field = &P::vram_ring_manual_gb,
                  .limits = Clamped(1, 0, 256, 256),
                  .place = Shown(kPrefsCache, "VRAM Ring Limit"),
                  .change_named = ChangeNamed::ByItsOwnStep},
    PreferenceKey{.key = "video_lookahead_frames",
                  .rule = Rule::Plain,
                  .field = &P::video_lookahead_frames,
                  .limits = Clamped(1, 0, 600, 600),
                  .place = Shown(kPrefsCache, "Look-ahead (frames, paused)")},
    PreferenceKey{.key = "preload_all_to_ram",
                  .rule = Rule::Plain,
                  .field = &P::preload_all_to_ram,
                  .place = Shown(kPrefsCache, "Preload Media to RAM (Ultra-smooth Reverse & Scrub)")},
    PreferenceKey{.key = "dont_wait_incomplete_shots", .field = &P::dont_wait_incomplete_shots},
    PreferenceKey{.key = "default_space_scene_linear",
                  .rule = Rule::Plain,
                  .field = &P::default_space_scene_linear,
                  .limits = Within(0, 7),
                  .place = Shown(kPrefsColor, "Scene-linear sources")},
    PreferenceKey{.key = "default_space_display",
                  .rule = Rule::Plain,
                  .field = &P::default_space_display,
                  .limits = Within(0, 7),
                  .place = Shown(kPrefsColor, "Everything else")},
    PreferenceKey{.key = detail::kOcioConfigKey,
                  .rule = Rule::Reader,
                  .reader = detail::ReadOcioConfigKey,
                  .writer = detail::WriteOcioConfigKey},
    PreferenceKey{.key = detail::kOcioViewKey,
                  .rule = Rule::Reader,
                  .reader = detail::ReadOcioViewKey,
                  .writer = detail::WriteOcioViewKey},
    PreferenceKey{.key = "hardware_decode_enabled",
                  .rule = Rule::Plain,
                  .field = &P::hardware_decode_enabled,
                  .place = Shown(kPrefsCache, "Enable Hardware Decode (Beta)")},

    // Interface, notifications and panels.
    PreferenceKey{.key = kConsoleSettingsKey,
                  .rule = Rule::Reader,
                  .reader = ReadConsoleSettings,
                  .writer = WriteConsoleSettings},
    PreferenceKey{.key = kScopesKey, .rule = Rule::Reader, .reader = ReadScopesKey, .writer = WriteScopesKey},
    PreferenceKey{.key = kColorPanelScopesKey,
                  .rule = Rule::Reader,
                  .reader = ReadColorPanelScopesKey,
                  .writer = WriteColorPanelScopesKey},
    PreferenceKey{
        .key = kColorPanelKey, .rule = Rule::Reader, .reader = ReadColorPanelKey, .writer = WriteColorPanelKey},
    PreferenceKey{.key = kCacheInspectorKey,
                  .rule = Rule::Reader,
                  .reader = ReadCacheInspectorKey,
                  .writer = WriteCacheInspectorKey},
    PreferenceKey{.key = kEssentialToolbarKey,
                  .rule = Rule::Reader,
                  .reader = ReadEssentialToolbarKey,
                  .writer = WriteEssentialToolbarKey},
    PreferenceKey{.key = kNotesOnlyAnnotatedKey,
                  .rule = Rule::Reader,
                  .reader = ReadNotesOnlyAnnotatedKey,
                  .writer = WriteNotesOnlyAnnotatedKey},
    PreferenceKey{.key = "notes_export_dir", .field = &P::notes_export_dir, .write_rule = WriteRule::WhenNotEmpty},
    PreferenceKey{
        .key = "enable_chat_notifications",
        .field = &P::enable_chat_notifications,
        .after_read = detail::MirrorChatNotifications,
        .place = Shown(kPrefsNotifications, "Notifications",
                       Toggle().OnPage(PageRows::NotificationsAll).WithPageId("##all").OnTab(TabRows::Notifications)),
        .change_named = ChangeNamed::ByItsOwnStep},
    PreferenceKey{
        .key = "enterprise_sso_issuer", .field = &P::enterprise_sso_issuer, .write_rule = WriteRule::WhenNotEmpty},
    PreferenceKey{.key = "enterprise_sso_client_id",
                  .field = &P::enterprise_sso_client_id,
                  .write_rule = WriteRule::WhenNotEmpty},

    PreferenceKey{.key = kUnpublishedReviewKey,
                  .rule = Rule::Reader,
                  .reader = ReadUnpublishedReviewKey,
                  .writer = WriteUnpublishedReviewKey},
    PreferenceKey{.key = detail::kDismissedNoticesKey,
                  .rule = Rule::Reader,
                  .reader = detail::ReadDismissedNoticesKey,
                  .writer = detail::WriteDismissedNoticesKey},
    PreferenceKey{.key = "notify_chat_messages",
                  .rule = Rule::Plain,
                  .field = &P::notify_chat_messages,
                  .place = Shown(kPrefsNotifications, "Chat Messages",
                                 Toggle().OnPage(PageRows::NotificationEvents).OnTab(TabRows::NotificationEvents))},
    PreferenceKey{.key = "notify_hand_raises",
                  .rule = Rule::Plain,
                  .field = &P::notify_hand_raises,
                  .place = Shown(kPrefsNotifications, "Hand Raises",
                                 Toggle().OnPage(PageRows::NotificationEvents).OnTab(TabRows::NotificationEvents))},
    PreferenceKey{.key = "notify_presence",
                  .rule = Rule::Plain,
                  .field = &P::notify_presence,
                  .place = Shown(kPrefsNotifications, "User Connections & Presence",
                                 Toggle().OnPage(PageRows::NotificationEvents).OnTab(TabRows::NotificationEvents))},
    PreferenceKey{.key = "notify_driver_changes",
                  .rule = Rule::Plain,
                  .field = &P::notify_driver_changes,
                  .place = Shown(kPrefsNotifications, "Pilot Changes",
                                 Toggle().OnPage(PageRows::NotificationEvents).OnTab(TabRows::NotificationEvents))},
    PreferenceKey{.key = "notify_reactions",
                  .rule = Rule::Plain,
                  .field = &P::notify_reactions,
                  .place = Shown(kPrefsNotifications, "Emoji Reactions",
                                 Toggle().OnPage(PageRows::NotificationEvents).OnTab(TabRows::NotificationEvents))},
    PreferenceKey{.key = "timeline_close_notice_seen", .field = &P::timeline_close_notice_seen},
    PreferenceKey{.key = "timeline_pinned", .rule = Rule::Plain, .field = &P::timeline_pinned},

    PreferenceKey{.key = kTimelineShownKey,
                  .rule = Rule::Reader,
                  .reader = detail::ReadTimelineShownKey,
                  .writer = detail::WriteTimelineShownKey},
    // A pinned panel is shown at once, fully slid in.
    PreferenceKey{.key = "left_panel_pinned",
                  .rule = Rule::Plain,
                  .field = &P::left_panel_pinned,
                  .after_read = detail::ShowLeftPanelIfPinned},
    PreferenceKey{.key = "right_panel_pinned",
                  .rule = Rule::Plain,
                  .field = &P::right_panel_pinned,
                  .after_read = detail::ShowRightPanelIfPinned},
    PreferenceKey{.key = "top_bar_pinned",
                  .rule = Rule::Plain,
                  .field = &P::top_bar_pinned,
                  .after_read = detail::ShowTopBarIfPinned},

    PreferenceKey{.key = kLastSessionKey, .rule = Rule::Reader, .reader = detail::ReadLastSessionKey},
    // The positions are read and written with
    // contact_sheet_layout_centered, which says how to read them.
    PreferenceKey{.key = kContactSheetPositionsKey,
                  .rule = Rule::Reader,
                  .reader = detail::ReadContactSheetPositionsKey,
                  .writer = detail::WriteContactSheetPositionsKey},
    PreferenceKey{.key = kContactSheetLayoutCenteredKey, .rule = Rule::Reader},
    PreferenceKey{.key = "contact_sheet_reflow_grid", .rule = Rule::Plain, .field = &P::contact_sheet_reflow_grid},
    // With contact_sheet_labels, contact_sheet_badges, contact_sheet_storyboard
    // and contact_sheet_storyboard_mode.
    PreferenceKey{.key = kContactSheetCardWidthKey,
                  .rule = Rule::Reader,
                  .reader = detail::ReadContactSheetSettingsKeys,
                  .writer = detail::WriteContactSheetSettingsKeys},
    // Written by every save but read before the load, each on its own
    // (ReadEarlyAppearance, ReadInterfaceLevelAtStart, RestoreWindowPlacement).
    // The display mode and the level have controls of their own, which no
    // page's reset touches.
    PreferenceKey{.key = kAppearanceKey,
                  .rule = Rule::Reader,
                  .writer = WriteAppearanceKey,
                  .place = {kPrefsAppearance, "Display mode"}},
    PreferenceKey{.key = kInterfaceLevelKey,
                  .rule = Rule::Reader,
                  .writer = WriteInterfaceLevelKey,
                  .place = {kPrefsAppearance, "Interface"}},
    PreferenceKey{.key = kWindowPlacementKey, .rule = Rule::Reader, .writer = WriteWindowPlacementKey},
});

}  // namespace

// The span refers to the static array itself, so it stays valid for the whole run, costs no copy
// and can be read from several threads, as nothing changes the entries. The order is that of the
// declarations, and a load has to follow it. Keys are not unique: a search for kDictatedNotesKey
// or kInfoBarKey that stops at the first match misses the later entries, which describe further
// controls of the same key. An entry may also lack a field, a reader or a writer, as kUserEmailKey
// does, because the entry before it handles both identity keys.
std::span<const PreferenceKey> PreferenceKeys() { return kKeys; }

// Gives a rate from outside the file the same treatment as one read by the load, using the same
// kSequenceFpsLimits, so the two cannot drift apart. The result always lies between 1 and 240,
// provided the default does, and is never NaN unless the default is.
float ClampSequenceFps(float fps) {
    // NaN has to be caught before the clamp: every comparison with it is false, so std::clamp
    // would find it neither below nor above the range and hand it back. There is no nearest bound
    // for it either, hence the default. That is read from a freshly built ShownPreferences instead
    // of being repeated as a number here, so a changed default takes effect without touching this
    // function.
    if (std::isnan(fps)) return ShownPreferences{}.sequence_default_fps;
    // The limits are doubles, and std::clamp needs all three arguments to be of one type, so the
    // bounds are narrowed to float; 1 and 240 are exact in both, and nothing is lost. A rate of 0
    // gives 1, 23.976 comes back unchanged, 500 gives 240, and positive or negative infinity ends
    // at 240 or 1. std::clamp returns a reference that may point to one of the temporary bounds,
    // but the function returns a float by value, so it is copied before they are gone.
    return std::clamp(fps, float(kSequenceFpsLimits.low), float(kSequenceFpsLimits.high));
}
