// Every setting of the Preferences window as it stands: which page's reset
// puts each one back (and that no other page touches it), and every control
// the search finds, on which page and for which system.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ui/preferences/preferences_sections.h"

namespace {

// Equals none of the page numbers the test loops over, which start at 0. For such a field each
// reset must therefore report no difference and leave the change in place.
constexpr int32_t kNoPage = -1;  // no page's reset touches it

// The Change overloads each move a value away from whatever it held, so the table needs no sample
// values. Flipping a bool is bound to differ from its default.
void Change(bool& value) { value = !value; }
// The result is not kept within the setting's own range, since the value is only compared and
// reset. A default must lie at least 7 below the int32_t maximum, or the addition overflows.
void Change(int32_t& value) { value += 7; }
// A half can be represented exactly for small values, so 1.0 becomes 1.5. From 8388608 upwards a
// float has no halves, and that very value would come back unchanged.
void Change(float& value) { value += 0.5f; }
// Appending also works on an empty default, which becomes "x".
void Change(std::string& value) { value += "x"; }
// One element of the six is enough: the comparison has to notice a difference in a single text,
// and the reset has to put that one back.
void Change(std::array<std::string, 6>& texts) { texts[2] += "x"; }
// A default-built preset makes the list longer by one, so it differs even when the default list is
// empty.
void Change(std::vector<WatermarkPreset>& presets) { presets.emplace_back(); }
// Handles a held preference through the overload for the type it holds. The plain overloads have
// to stay above this template, because a call on a bool, int32_t or float finds only those
// declared before it.
template <typename T>
void Change(AtomicPreference<T>& held) {
    // The held value cannot be bound to a plain T&, so it is copied out, changed and stored back.
    // Reading and writing are two separate steps, which is enough for a local copy that this test
    // alone changes.
    T value = held;
    Change(value);
    held = value;
}

// A member of the working copy, its own or one it shares with the live settings.
template <typename T, typename Record>
std::function<void(PreferenceValues&)> FieldChange(T Record::*field) {
    // For an inherited member, &PreferenceValues::name has the type of a pointer into the class
    // that declares it, so Record may be a base. The assertion also accepts PreferenceValues
    // itself and rejects members of unrelated records.
    static_assert(std::is_base_of_v<Record, PreferenceValues>);
    // The member pointer is captured by value, so the function can outlive this call. Which Change
    // runs is settled at compile time from T; a setting of a type with no overload does not
    // compile.
    return [field](PreferenceValues& values) { Change(values.*field); };
}
// A member of a record the working copy holds.
template <typename T, typename Record>
std::function<void(PreferenceValues&)> FieldChange(Record ShownPreferences::*record, T Record::*field) {
    // Applies the two pointers from left to right: first the record within the values, then the
    // field within that record. The first pointer must name a member declared in ShownPreferences
    // itself, because Record is deduced against that exact class.
    return [record, field](PreferenceValues& values) { Change(values.*record.*field); };
}

// Ties one setting to the page responsible for it. The name serves only the failure messages, so a
// misspelt one changes no result.
struct FieldPage {
    const char* name;
    // Wrapping the change in one function type lets settings of different types share a table.
    std::function<void(PreferenceValues&)> change;
    // A page number as ResetPreferencesSection takes it, or kNoPage for settings such as user_name
    // and theme_pos that are to survive each page's reset.
    int32_t page;
};

// The table is written by hand, and the test walks it rather than the structure, so a new setting
// is covered only once it has a row. A nested record gets a row for each field tested: info_bar
// has slots, scale and background, so a reset that forgot one of them would show.
const std::vector<FieldPage>& EveryField() {
    // Built on the first call and kept until the program ends, which makes the returned reference
    // safe to hold. Rows do not depend on one another, so their order is free.
    static const std::vector<FieldPage> fields = {
        {"startup_behavior", FieldChange(&PreferenceValues::startup_behavior), kPrefsGeneral},
        {"open_in_running_player", FieldChange(&PreferenceValues::open_in_running_player), kPrefsGeneral},
        {"check_for_updates", FieldChange(&PreferenceValues::check_for_updates), kPrefsGeneral},
        {"ruffle_exporter_path", FieldChange(&PreferenceValues::ruffle_exporter_path), kPrefsGeneral},
        {"dictated_notes.enabled", FieldChange(&PreferenceValues::dictated_notes, &DictationSettings::enabled),
         kPrefsGeneral},
        {"dictated_notes.language", FieldChange(&PreferenceValues::dictated_notes, &DictationSettings::language),
         kPrefsGeneral},
        {"user_name", FieldChange(&PreferenceValues::user_name), kNoPage},
        {"user_email", FieldChange(&PreferenceValues::user_email), kNoPage},
        {"resume_playback_by_default", FieldChange(&PreferenceValues::resume_playback_by_default), kPrefsPlayback},
        {"start_playback_on_open", FieldChange(&PreferenceValues::start_playback_on_open), kPrefsPlayback},
        {"realtime_playback", FieldChange(&PreferenceValues::realtime_playback), kPrefsPlayback},
        {"vsync_enabled", FieldChange(&PreferenceValues::vsync_enabled), kPrefsPlayback},
        {"present_through_dwm", FieldChange(&PreferenceValues::present_through_dwm), kPrefsPlayback},
        {"default_start_number", FieldChange(&PreferenceValues::default_start_number), kPrefsPlayback},
        {"timecode_drop_frame", FieldChange(&PreferenceValues::timecode_drop_frame), kPrefsPlayback},
        {"sequence_default_fps", FieldChange(&PreferenceValues::sequence_default_fps), kPrefsPlayback},
        {"auto_detect_sequence", FieldChange(&PreferenceValues::auto_detect_sequence), kPrefsPlayback},
        {"still_seconds", FieldChange(&PreferenceValues::still_seconds), kPrefsPlayback},
        {"preload_b_versions", FieldChange(&PreferenceValues::preload_b_versions), kPrefsPlayback},
        {"show_hover_indicators", FieldChange(&PreferenceValues::show_hover_indicators), kPrefsAppearance},
        {"auto_hide_panels", FieldChange(&PreferenceValues::auto_hide_panels), kPrefsAppearance},
        {"double_click_fullscreen", FieldChange(&PreferenceValues::double_click_fullscreen), kPrefsAppearance},
        {"bilinear_filtering", FieldChange(&PreferenceValues::bilinear_filtering), kPrefsAppearance},
        {"dpi_scale", FieldChange(&PreferenceValues::dpi_scale), kPrefsAppearance},
        {"theme_pos", FieldChange(&PreferenceValues::theme_pos), kNoPage},
        {"essential_level", FieldChange(&PreferenceValues::essential_level), kNoPage},
        {"info_bar_enabled", FieldChange(&PreferenceValues::info_bar_enabled), kPrefsInfoBar},
        {"info_bar.slots", FieldChange(&PreferenceValues::info_bar, &BurnInSpec::slots), kPrefsInfoBar},
        {"info_bar.scale", FieldChange(&PreferenceValues::info_bar, &BurnInSpec::scale), kPrefsInfoBar},
        {"info_bar.background", FieldChange(&PreferenceValues::info_bar, &BurnInSpec::background), kPrefsInfoBar},
        {"info_bar_on_top", FieldChange(&PreferenceValues::info_bar_on_top), kPrefsInfoBar},
        {"ab_label_mode", FieldChange(&PreferenceValues::ab_label_mode), kPrefsInfoBar},
        {"ab_label_show_clip_name", FieldChange(&PreferenceValues::ab_label_show_clip_name), kPrefsInfoBar},
        {"default_space_scene_linear", FieldChange(&PreferenceValues::default_space_scene_linear), kPrefsColor},
        {"default_space_display", FieldChange(&PreferenceValues::default_space_display), kPrefsColor},
        {"show_watermark", FieldChange(&PreferenceValues::show_watermark), kPrefsWatermark},
        {"watermark_type", FieldChange(&PreferenceValues::watermark_type), kPrefsWatermark},
        {"watermark_source", FieldChange(&PreferenceValues::watermark_source), kPrefsWatermark},
        {"watermark_show_name", FieldChange(&PreferenceValues::watermark_show_name), kPrefsWatermark},
        {"watermark_show_email", FieldChange(&PreferenceValues::watermark_show_email), kPrefsWatermark},
        {"watermark_show_ip", FieldChange(&PreferenceValues::watermark_show_ip), kPrefsWatermark},
        {"watermark_show_time", FieldChange(&PreferenceValues::watermark_show_time), kPrefsWatermark},
        {"watermark_custom_text", FieldChange(&PreferenceValues::watermark_custom_text), kPrefsWatermark},
        {"watermark_image_path", FieldChange(&PreferenceValues::watermark_image_path), kPrefsWatermark},
        {"watermark_pos_mode", FieldChange(&PreferenceValues::watermark_pos_mode), kPrefsWatermark},
        {"watermark_fixed_pos", FieldChange(&PreferenceValues::watermark_fixed_pos), kPrefsWatermark},
        {"watermark_scale", FieldChange(&PreferenceValues::watermark_scale), kPrefsWatermark},
        {"watermark_opacity", FieldChange(&PreferenceValues::watermark_opacity), kPrefsWatermark},
        {"watermark_layout.cell", FieldChange(&PreferenceValues::watermark_layout, &WatermarkLayout::cell),
         kPrefsWatermark},
        {"watermark_layout.tile_angle", FieldChange(&PreferenceValues::watermark_layout, &WatermarkLayout::tile_angle),
         kPrefsWatermark},
        {"watermark_layout.tile_spacing",
         FieldChange(&PreferenceValues::watermark_layout, &WatermarkLayout::tile_spacing), kPrefsWatermark},
        {"watermark_layout.legibility", FieldChange(&PreferenceValues::watermark_layout, &WatermarkLayout::legibility),
         kPrefsWatermark},
        {"watermark_presets", FieldChange(&PreferenceValues::watermark_presets), kNoPage},
        {"enable_chat_notifications", FieldChange(&PreferenceValues::enable_chat_notifications), kPrefsNotifications},
        {"notify_chat_messages", FieldChange(&PreferenceValues::notify_chat_messages), kPrefsNotifications},
        {"notify_hand_raises", FieldChange(&PreferenceValues::notify_hand_raises), kPrefsNotifications},
        {"notify_presence", FieldChange(&PreferenceValues::notify_presence), kPrefsNotifications},
        {"notify_driver_changes", FieldChange(&PreferenceValues::notify_driver_changes), kPrefsNotifications},
        {"notify_reactions", FieldChange(&PreferenceValues::notify_reactions), kPrefsNotifications},
        {"ram_limit_gb", FieldChange(&PreferenceValues::ram_limit_gb), kPrefsCache},
        {"preload_all_to_ram", FieldChange(&PreferenceValues::preload_all_to_ram), kPrefsCache},
        {"slow_decode_tier", FieldChange(&PreferenceValues::slow_decode_tier), kPrefsCache},
        {"disk_cache_enabled", FieldChange(&PreferenceValues::disk_cache_enabled), kPrefsCache},
        {"disk_cache_clear_on_exit", FieldChange(&PreferenceValues::disk_cache_clear_on_exit), kPrefsCache},
        {"disk_cache_max_gb", FieldChange(&PreferenceValues::disk_cache_max_gb), kPrefsCache},
        {"cache_bit_depth", FieldChange(&PreferenceValues::cache_bit_depth), kPrefsCache},
        {"cache_float", FieldChange(&PreferenceValues::cache_float), kPrefsCache},
        {"cache_8bit_save_ram", FieldChange(&PreferenceValues::cache_8bit_save_ram), kPrefsCache},
        {"kvbx_bc6h_vram", FieldChange(&PreferenceValues::kvbx_bc6h_vram), kPrefsCache},
        {"kvor_gpu_decode", FieldChange(&PreferenceValues::kvor_gpu_decode), kPrefsCache},
        {"gpu_yuv_upload", FieldChange(&PreferenceValues::gpu_yuv_upload), kPrefsCache},
        {"gpu_video_decode", FieldChange(&PreferenceValues::gpu_video_decode), kPrefsCache},
        {"gpu_prores_decode", FieldChange(&PreferenceValues::gpu_prores_decode), kPrefsCache},
        {"hardware_decode_enabled", FieldChange(&PreferenceValues::hardware_decode_enabled), kPrefsCache},
        {"load_alpha", FieldChange(&PreferenceValues::load_alpha), kPrefsCache},
        {"video_lookahead_frames", FieldChange(&PreferenceValues::video_lookahead_frames), kPrefsCache},
        {"vram_ring_manual_gb", FieldChange(&PreferenceValues::vram_ring_manual_gb), kPrefsCache},
        {"tracker_cache_days", FieldChange(&PreferenceValues::tracker_cache_days), kPrefsTrackers},
    };
    return fields;
}

// Changes one field at a time and tries each page's reset on it. With a single difference from the
// defaults, a reset that reports or restores something can only have touched that field.
TEST(PreferencesEveryField, EachIsPutBackByItsOwnPageAndNoOther) {
    // Serves both as the starting point of each change and as the target of each reset, so the
    // actual default values do not matter here.
    const PreferenceValues defaults;
    for (const FieldPage& field : EveryField()) {
        PreferenceValues changed = defaults;
        field.change(changed);
        // Guards the checks below: were the field left out of the comparison, the values would
        // equal the defaults before any reset, and the equality check would say nothing about it.
        // A failure here ends the whole test, so later rows are not tried.
        ASSERT_FALSE(changed == defaults) << field.name << ": the change must show";
        for (int32_t page = 0; page < kPreferencesSectionCount; ++page) {
            // Each page starts from a fresh changed copy. With one shared copy, the General page's
            // reset would put startup_behavior back and the pages after it would find nothing left
            // to differ.
            PreferenceValues values = changed;
            const bool differed = ResetPreferencesSection(page, values, defaults);
            // The returned flag must be true just for the owning page. For vsync_enabled that is
            // kPrefsPlayback; on any other page the reset has to answer false.
            EXPECT_EQ(differed, page == field.page) << field.name << " on page " << page;
            // Checks the values apart from the flag, since a reset could report a difference
            // without restoring it, or restore it without reporting. On a page that does not own
            // the field, the change must still be there.
            EXPECT_EQ(values == defaults, page == field.page) << field.name << " on page " << page;
        }
    }
}

// One control expected in the search index. The page is given as a plain number, so moving a
// control or renumbering the pages means editing these rows.
struct SearchRow {
    int32_t page;
    // Has to match the index entry's label in full, including case and punctuation.
    const char* label;
    // Null for a control that is not tied to one system. Only whether a system is named gets
    // compared, so the text itself, "windows", is not checked against the entry.
    const char* platform;
};

// Works in two directions. The first loop takes the index as it is and asks the search for each
// entry; the second takes the hand-written rows and asks whether the index holds them. An entry
// missing from the rows does not fail the test, but a row missing from the index does.
TEST(PreferencesEveryControl, TheIndexHoldsEachOnItsPageAndTheSearchFindsIt) {
    // A label alone does not identify a control: "Browse..." stands on both page 0 and page 5.
    // Page and label together are what the lookup below uses.
    const std::vector<SearchRow> rows = {
        {0, "Startup Behavior", nullptr},
        {0, "Open files in the running player", nullptr},
        {0, "Updates", nullptr},
        {0, "Ruffle exporter", nullptr},
        {0, "Browse...", nullptr},
        {0, "Dictated notes (local AI)", nullptr},
        {0, "Dictation language", nullptr},
        {0, "Name", nullptr},
        {0, "E-mail", nullptr},
        {1, "Resume playback from previous position", nullptr},
        {1, "Start playback when a file is opened", nullptr},
        {1, "Real-Time Playback (Drop Frames)", nullptr},
        {1, "VSync (no tearing on fast camera moves)", nullptr},
        {1, "Present through DWM (smooth screen sharing)", "windows"},
        {1, "Default Start Frame", nullptr},
        {1, "Frame rate for image sequences without one", nullptr},
        {1, "Auto-Detect Sequence", nullptr},
        {1, "Still duration when playing a playlist", nullptr},
        {1, "Drop-frame timecode at 29.97 and 59.94", nullptr},
        {1, "Pre-load B's previous and next versions", nullptr},
        {2, "Display mode", nullptr},
        {2, "Interface", nullptr},
        {2, "Show panel edge hover indicators", nullptr},
        {2, "Auto-Hide Panels (Fullscreen)", nullptr},
        {2, "Double-click on the picture: fullscreen", nullptr},
        {2, "Bilinear Image Filtering (Smooth)", nullptr},
        {2, "Global UI Scale", nullptr},
        {2, "Reset", nullptr},
        {3, "Show the info bar under the image", nullptr},
        {3, "Top Left", nullptr},
        {3, "Top Center", nullptr},
        {3, "Top Right", nullptr},
        {3, "Bottom Left", nullptr},
        {3, "Bottom Center", nullptr},
        {3, "Bottom Right", nullptr},
        {3, "Text size", nullptr},
        {3, "Dark band behind the text", nullptr},
        {3, "Under the image", nullptr},
        {3, "Above the image", nullptr},
        {3, "Reset to the Dailies Layout", nullptr},
        {3, "A/B labels", nullptr},
        {3, "Show the clip name beside the A/B labels", nullptr},
        {4, "Scene-linear sources", nullptr},
        {4, "Everything else", nullptr},
        {5, "Enable Watermark Overlay", nullptr},
        {5, "Watermark Type", nullptr},
        {5, "Content Source", nullptr},
        {5, "Show Name", nullptr},
        {5, "Show E-mail", nullptr},
        {5, "Show IP Address", nullptr},
        {5, "Show Date/Time", nullptr},
        {5, "Custom Label", nullptr},
        {5, "Browse...", nullptr},
        {5, "Clear", nullptr},
        {5, "Position Mode", nullptr},
        {5, "Fixed Position", nullptr},
        {5, "Scale", nullptr},
        {5, "Opacity", nullptr},
        {5, "Tile Angle", nullptr},
        {5, "Tile Spacing", nullptr},
        {5, "Legibility", nullptr},
        {5, "Presets", nullptr},
        {5, "Apply Preset", nullptr},
        {5, "Update Preset", nullptr},
        {5, "Delete Preset", nullptr},
        {5, "Preset Name", nullptr},
        {5, "Save as New Preset", nullptr},
        {5, "Rename Preset", nullptr},
        {6, "Player RAM", nullptr},
        {6, "VRAM Ring (Instant Scrub Cache)", nullptr},
        {6, "Scratch Disk", nullptr},
        {6, "VRAM Ring Limit", nullptr},
        {6, "RAM Limit (GB)", nullptr},
        {6, "Preload Media to RAM (Ultra-smooth Reverse & Scrub)", nullptr},
        {6, "Look-ahead (frames, paused)", nullptr},
        {6, "Enable L2 Disk Cache", nullptr},
        {6, "Disk Quota (GB)", nullptr},
        {6, "Clear Disk Cache Now", nullptr},
        {6, "Clear disk cache on exit", nullptr},
        {6, "Proxy Resolution", nullptr},
        {6, "Enable Hardware Decode (Beta)", nullptr},
        {6, "Load Alpha Channel", nullptr},
        {6, "KVOR: BC6H companion in VRAM (1 byte/px)", nullptr},
        {6, "GPU decode for KVOR (beta)", nullptr},
        {6, "GPU YUV upload for movies (beta)", nullptr},
        {6, "GPU video decode (beta)", nullptr},
        {6, "GPU ProRes decode (beta)", nullptr},
        {6, "Cache Precision", nullptr},
        {6, "Force 32-bit Decode", nullptr},
        {6, "Cache 8-bit to save RAM when not grading", nullptr},
        {6, "When Decoding Is Too Slow", nullptr},
        {7, "Open Keyboard Mapping...", nullptr},
        {8, "Open Session Review", nullptr},
        {9, "Open Tracker...", nullptr},
        {9, "Keep downloaded previews (days)", nullptr},
        {10, "Notifications", nullptr},
        {10, "Reset Dismissed Notices", nullptr},
        {10, "Chat Messages", nullptr},
        {10, "Hand Raises", nullptr},
        {10, "User Connections & Presence", nullptr},
        {10, "Pilot Changes", nullptr},
        {10, "Emoji Reactions", nullptr},
    };
    // Every entry, one added since included, is found on its page by the
    // search, by its label and by each word declared for it, and a control of
    // one system only on that system.
    const auto index = PreferencesSearchIndex();
    for (const PreferencesSearchEntry& entry : index) {
        // The messages inside carry only a page or a word, so the trace is what names the entry
        // that failed.
        SCOPED_TRACE(entry.label);
        // An entry tied to a system is searched under that system's name, so it can be checked
        // whichever system runs the test. One without a system uses the name of the current one.
        const std::string platform = entry.platform == nullptr ? kPreferencesPlatform : entry.platform;
        // The search is given the label after StripImGuiId, whereas the rows further down are
        // compared with the label exactly as the index stores it.
        const std::vector<int32_t> found = FilterPreferencesSections(StripImGuiId(entry.label), platform);
        // Asks for membership, not for an exact result, because one text may match several pages.
        // A search for "Browse..." has to include page 0 for one entry and page 5 for another.
        EXPECT_NE(std::find(found.begin(), found.end(), entry.section), found.end()) << "on page " << entry.section;
        // Each declared word is searched on its own, so it must lead to the page without help from
        // the label or from the other words. An entry with no declared words simply skips this
        // loop.
        for (const std::string& word : DeclaredSearchWords(entry)) {
            const std::vector<int32_t> by_word = FilterPreferencesSections(word, platform);
            EXPECT_NE(std::find(by_word.begin(), by_word.end(), entry.section), by_word.end()) << word;
        }
        if (entry.platform == nullptr) continue;
        const std::vector<int32_t> here = FilterPreferencesSections(StripImGuiId(entry.label), kPreferencesPlatform);
        EXPECT_EQ(std::find(here.begin(), here.end(), entry.section), here.end()) << "another system's control";
    }
    // Where each of these controls stands, in any order: the search lists
    // pages, never controls.
    for (const SearchRow& row : rows) {
        // Adds the label to any failure below, where the messages give the page at most.
        SCOPED_TRACE(row.label);
        // Both labels are C strings, so one side is turned into a string_view to compare the
        // characters; a plain == would compare addresses. The first match is taken, so a second
        // entry with the same page and label would go unnoticed here.
        const auto entry = std::find_if(index.begin(), index.end(), [&](const PreferencesSearchEntry& e) {
            return e.section == row.page && std::string_view(e.label) == row.label;
        });
        // Must stop the test on a miss, because the next line reads through the iterator and the
        // end position cannot be read. Rows after a missing one are therefore not checked in that
        // run.
        ASSERT_NE(entry, index.end()) << "on page " << row.page;
        // Both sides must agree on whether the control belongs to a single system. A general
        // control that gained a system name in the index would fail here, as would a tied one that
        // lost it.
        EXPECT_EQ(entry->platform == nullptr, row.platform == nullptr);
    }
}

}  // namespace
