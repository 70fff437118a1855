#include "ui/preferences/preferences_sections.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <type_traits>
#include <utility>
#include <variant>

namespace {

constexpr std::array<PreferencesSection, kPreferencesSectionCount> kSections{{
    {0, "general", "General", "Player",
     "What the player does when it starts, the Flash exporter, your name and e-mail.", true},
    {1, "playback", "Playback", "Player", "How clips play, resume and are numbered.", true},
    {2, "appearance", "Appearance", "Player",
     "The display mode, the interface level, the panels and the size of the interface.", true},
    {3, "info_bar", "Info Bar & Overlays", "Player",
     "What is written over the picture: the info bar and its burn-in, the A/B labels.", true},
    {4, "color", "Color", "Image", "The color space a clip is read in when it states none.", true},
    {5, "watermark", "Watermark", "Image", "The viewer's identity over the picture.", true},
    {6, "cache", "Cache & Performance", "Image",
     "Everything that makes playback smooth, in one place. The Inspector's settings lead here.", true},
    {7, "keyboard", "Keyboard Mapping", "Work", "Every shortcut, in its own window.", false},
    {8, "sessions", "Review Sessions", "Work", "Reviewing together, online or on the studio's network.", false},
    {9, "trackers", "Trackers", "Work", "Kitsu, ftrack and Flow, and the previews they download.", true},
    {10, "notifications", "Notifications", "Work", "Which events of a review session show a notification.", true},
}};

using V = PreferenceValues;

// Every control of the sidebar layout's pages that the search finds and every
// setting a page's reset puts back, in one place: the label as the page shows
// it (none for a setting no control of its own names), the setting the
// control edits (none for a button, and for the settings no reset touches:
// the name, the e-mail, the level, the theme and the watermark presets), and
// the one system the control exists on.
const std::vector<PreferencesItem>& Items() {
    static const std::vector<PreferencesItem> items = {
        {kPrefsGeneral, "Startup Behavior", &V::startup_behavior},
        {kPrefsGeneral, "Open files in the running player", &V::open_in_running_player},
        {kPrefsGeneral, "Updates", &V::check_for_updates},
        {kPrefsGeneral, "Ruffle exporter", &V::ruffle_exporter_path},
        {kPrefsGeneral, "Browse..."},
        {kPrefsGeneral, "Dictated notes (local AI)", &V::dictation_on},
        {kPrefsGeneral, "Dictation language", &V::dictation_language_pos},
        {kPrefsGeneral, "Name"},
        {kPrefsGeneral, "E-mail"},
        {kPrefsPlayback, "Resume playback from previous position", &V::resume_playback_by_default},
        {kPrefsPlayback, "Start playback when a file is opened", &V::start_playback_on_open},
        {kPrefsPlayback, "Real-Time Playback (Drop Frames)", &V::realtime_playback},
        {kPrefsPlayback, "VSync (no tearing on fast camera moves)", &V::vsync_enabled},
        {kPrefsPlayback, "Present through DWM (smooth screen sharing)", &V::present_through_dwm, "windows"},
        {kPrefsPlayback, "Default Start Frame", &V::default_start_number},
        {kPrefsPlayback, "Frame rate for image sequences without one", &V::sequence_default_fps},
        {kPrefsPlayback, "Auto-Detect Sequence", &V::auto_detect_sequence},
        {kPrefsPlayback, "Still duration when playing a playlist", &V::still_seconds},
        {kPrefsPlayback, "Drop-frame timecode at 29.97 and 59.94", &V::timecode_drop_frame},
        {kPrefsPlayback, "Pre-load B's previous and next versions", &V::preload_b_versions},
        {kPrefsAppearance, "Display mode"},
        {kPrefsAppearance, "Interface"},
        {kPrefsAppearance, "Show panel edge hover indicators", &V::show_hover_indicators},
        {kPrefsAppearance, "Auto-Hide Panels (Fullscreen)", &V::auto_hide_panels},
        {kPrefsAppearance, "Double-click on the picture: fullscreen", &V::double_click_fullscreen},
        {kPrefsAppearance, "Bilinear Image Filtering (Smooth)", &V::bilinear_filtering},
        {kPrefsAppearance, "Global UI Scale", &V::dpi_scale},
        {kPrefsAppearance, "Reset"},
        {kPrefsInfoBar, "Show the info bar under the image", &V::info_bar_enabled},
        {kPrefsInfoBar, "Top Left", &V::info_bar_texts},  // the six slots are one setting
        {kPrefsInfoBar, "Top Center"},
        {kPrefsInfoBar, "Top Right"},
        {kPrefsInfoBar, "Bottom Left"},
        {kPrefsInfoBar, "Bottom Center"},
        {kPrefsInfoBar, "Bottom Right"},
        {kPrefsInfoBar, "Text size", &V::info_bar_scale},
        {kPrefsInfoBar, "Dark band behind the text", &V::info_bar_background},
        {kPrefsInfoBar, "Under the image", &V::info_bar_on_top},  // with "Above the image", one setting
        {kPrefsInfoBar, "Above the image"},
        {kPrefsInfoBar, "Reset to the Dailies Layout"},
        {kPrefsInfoBar, "A/B labels", &V::ab_label_mode},
        {kPrefsInfoBar, "Show the clip name beside the A/B labels", &V::ab_label_show_clip_name},
        {kPrefsColor, "Scene-linear sources", &V::default_space_scene_linear},
        {kPrefsColor, "Everything else", &V::default_space_display},
        {kPrefsWatermark, "Enable Watermark Overlay", &V::show_watermark},
        {kPrefsWatermark, "Watermark Type", &V::watermark_type},
        {kPrefsWatermark, "Content Source", &V::watermark_source},
        {kPrefsWatermark, "Show Name", &V::watermark_show_name},
        {kPrefsWatermark, "Show E-mail", &V::watermark_show_email},
        {kPrefsWatermark, "Show IP Address", &V::watermark_show_ip},
        {kPrefsWatermark, "Show Date/Time", &V::watermark_show_time},
        {kPrefsWatermark, "Custom Label", &V::watermark_custom_text},
        {kPrefsWatermark, "Browse...", &V::watermark_image_path},
        {kPrefsWatermark, "Clear"},
        {kPrefsWatermark, "Position Mode", &V::watermark_pos_mode},
        {kPrefsWatermark, "Fixed Position", &V::watermark_fixed_pos},
        {kPrefsWatermark, "Scale", &V::watermark_scale},
        {kPrefsWatermark, "Opacity", &V::watermark_opacity},
        {kPrefsWatermark, "Tile Angle", &V::watermark_tile_angle},
        {kPrefsWatermark, "Tile Spacing", &V::watermark_tile_spacing},
        {kPrefsWatermark, "Legibility", &V::watermark_legibility},
        {kPrefsWatermark, "Presets"},
        {kPrefsWatermark, "Apply Preset"},
        {kPrefsWatermark, "Update Preset"},
        {kPrefsWatermark, "Delete Preset"},
        {kPrefsWatermark, "Preset Name"},
        {kPrefsWatermark, "Save as New Preset"},
        {kPrefsWatermark, "Rename Preset"},
        {kPrefsWatermark, nullptr, &V::watermark_cell},  // the floating mark's cell, set on the preview
        {kPrefsCache, "Player RAM"},
        {kPrefsCache, "VRAM Ring (Instant Scrub Cache)"},
        {kPrefsCache, "Scratch Disk"},
        {kPrefsCache, "VRAM Ring Limit", &V::vram_ring_manual_gb},
        {kPrefsCache, "RAM Limit (GB)", &V::ram_limit_gb},
        {kPrefsCache, "Preload Media to RAM (Ultra-smooth Reverse & Scrub)", &V::preload_all_to_ram},
        {kPrefsCache, "Look-ahead (frames, paused)", &V::video_lookahead_frames},
        {kPrefsCache, "Enable L2 Disk Cache", &V::disk_cache_enabled},
        {kPrefsCache, "Disk Quota (GB)", &V::disk_cache_max_gb},
        {kPrefsCache, "Clear Disk Cache Now"},
        {kPrefsCache, "Clear disk cache on exit", &V::disk_cache_keep_across_sessions},
        {kPrefsCache, "Proxy Resolution"},
        {kPrefsCache, "Enable Hardware Decode (Beta)", &V::hardware_decode_enabled},
        {kPrefsCache, "Load Alpha Channel", &V::load_alpha},
        {kPrefsCache, "KVOR: BC6H companion in VRAM (1 byte/px)", &V::kvbx_bc6h_vram},
        {kPrefsCache, "GPU decode for KVOR (beta)", &V::kvor_gpu_decode},
        {kPrefsCache, "GPU YUV upload for movies (beta)", &V::gpu_yuv_upload},
        {kPrefsCache, "GPU video decode (beta)", &V::gpu_video_decode},
        {kPrefsCache, "GPU ProRes decode (beta)", &V::gpu_prores_decode},
        {kPrefsCache, "Cache Precision", &V::cache_bit_depth},
        {kPrefsCache, "Force 32-bit Decode", &V::cache_float},
        {kPrefsCache, "Cache 8-bit to save RAM when not grading", &V::cache_8bit_save_ram},
        {kPrefsCache, "When Decoding Is Too Slow", &V::slow_decode_auto},
        {kPrefsKeyboard, "Open Keyboard Mapping..."},
        {kPrefsSessions, "Open Session Review"},
        {kPrefsTrackers, "Open Tracker..."},
        {kPrefsTrackers, "Keep downloaded previews (days)", &V::tracker_cache_days},
        {kPrefsNotifications, "Notifications", &V::enable_chat_notifications},
        {kPrefsNotifications, "Reset Dismissed Notices"},
        {kPrefsNotifications, "Chat Messages", &V::notify_chat_messages},
        {kPrefsNotifications, "Hand Raises", &V::notify_hand_raises},
        {kPrefsNotifications, "User Connections & Presence", &V::notify_presence},
        {kPrefsNotifications, "Pilot Changes", &V::notify_driver_changes},
        {kPrefsNotifications, "Emoji Reactions", &V::notify_reactions},
    };
    return items;
}

std::vector<PreferencesSearchEntry> BuildIndex() {
    std::vector<PreferencesSearchEntry> index;
    for (const PreferencesItem& item : Items())
        if (item.label != nullptr) index.push_back({item.section, item.label, item.platform});
    return index;
}

std::string Folded(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string out(text.substr(begin, end - begin));
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Words users type for settings that the labels name otherwise.
const std::vector<std::pair<const char*, std::vector<const char*>>>& Synonyms() {
    static const std::vector<std::pair<const char*, std::vector<const char*>>> table = {
        {"memory", {"ram limit", "player ram", "cache"}},
        {"shortcut", {"keyboard"}},
        {"shortcuts", {"keyboard"}},
        {"hotkey", {"keyboard"}},
        {"theme", {"display mode"}},
        {"dark", {"display mode"}},
        {"light", {"display mode"}},
        {"level", {"interface"}},
        {"essential", {"interface"}},
        {"burn-in", {"info bar"}},
        {"burnin", {"info bar"}},
        {"colour", {"color"}},
        {"gpu", {"vram", "gpu"}},
        {"email", {"e-mail"}},
        {"fps", {"frame rate"}},
        {"toast", {"notifications"}},
    };
    return table;
}

}  // namespace

std::span<const PreferencesSection> PreferencesSections() { return kSections; }

const char* PreferenceLabel(PreferencesSetting setting) {
    for (const PreferencesItem& item : Items())
        if (item.label != nullptr && item.setting == setting) return item.label;
    return "";
}

std::string PreferenceLabelWithId(PreferencesSetting setting, std::string_view id) {
    return PreferenceLabel(setting) + std::string(id);
}

std::span<const PreferencesSearchEntry> PreferencesSearchIndex() {
    static const std::vector<PreferencesSearchEntry> index = BuildIndex();
    return index;
}

const PreferencesSection& PreferencesSectionAt(int32_t id) {
    return kSections[static_cast<size_t>(std::clamp(id, 0, kPreferencesSectionCount - 1))];
}

bool TextMatchesQuery(std::string_view text, std::string_view query) {
    const std::string q = Folded(query);
    if (q.empty()) return false;
    const std::string t = Folded(text);
    if (t.find(q) != std::string::npos) return true;
    for (const auto& [phrase, expansions] : Synonyms()) {
        if (q != phrase) continue;
        for (const char* expansion : expansions)
            if (t.find(expansion) != std::string::npos) return true;
    }
    return false;
}

std::string StripImGuiId(std::string_view label) {
    const size_t marker = label.find("##");
    if (label.size() < 2 || marker == std::string_view::npos) return std::string(label);
    std::string_view visible = label.substr(0, marker);
    while (!visible.empty() && visible.back() == ' ') visible.remove_suffix(1);
    return visible.empty() ? std::string(label) : std::string(visible);
}

std::vector<int32_t> FilterPreferencesSections(std::string_view query, std::string_view platform) {
    std::vector<int32_t> ids;
    const bool blank = Folded(query).empty();
    for (const PreferencesSection& section : kSections) {
        bool listed = blank || TextMatchesQuery(StripImGuiId(section.title), query);
        for (const PreferencesSearchEntry& entry : PreferencesSearchIndex()) {
            if (listed) break;
            if (entry.section != section.id) continue;
            if (entry.platform != nullptr && platform != entry.platform) continue;
            listed = TextMatchesQuery(StripImGuiId(entry.label), query);
        }
        if (listed) ids.push_back(section.id);
    }
    return ids;
}

bool ResetPreferencesSection(int32_t section, PreferenceValues& values, const PreferenceValues& defaults) {
    bool differed = false;
    for (const PreferencesItem& item : Items()) {
        if (item.section != section) continue;
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                    if (!(values.*member == defaults.*member)) differed = true;
                    values.*member = defaults.*member;
                }
            },
            item.setting);
    }
    return differed;
}
