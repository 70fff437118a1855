#include "ui/preferences/preferences_sections.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace {

constexpr std::array<PreferencesSection, kPreferencesSectionCount> kSections{{
    {0, "general", "General", "Player", "What the player does when it starts, the Flash exporter, your name and e-mail.", true},
    {1, "playback", "Playback", "Player", "How clips play, resume and are numbered.", true},
    {2, "appearance", "Appearance", "Player", "The display mode, the interface level, the panels and the size of the interface.", true},
    {3, "info_bar", "Info Bar & Overlays", "Player", "What is written over the picture: the info bar and its burn-in, the A/B labels.", true},
    {4, "color", "Color", "Image", "The color space a clip is read in when it states none.", true},
    {5, "watermark", "Watermark", "Image", "The viewer's identity over the picture.", true},
    {6, "cache", "Cache & Performance", "Image", "Everything that makes playback smooth, in one place. The Inspector's settings lead here.", true},
    {7, "keyboard", "Keyboard Mapping", "Work", "Every shortcut, in its own window.", false},
    {8, "sessions", "Review Sessions", "Work", "Reviewing together, online or on the studio's network.", false},
    {9, "trackers", "Trackers", "Work", "Kitsu, ftrack and Flow, and the previews they download.", true},
    {10, "notifications", "Notifications", "Work", "Which events of a review session show a notification.", true},
}};

std::vector<PreferencesSearchEntry> BuildIndex() {
    const std::vector<std::pair<int32_t, std::vector<const char*>>> labels = {
        {0, {"Startup Behavior", "Open files in the running player", "Updates", "Ruffle exporter", "Browse...",
             "Dictated notes (local AI)", "Dictation language", "Name", "E-mail"}},
        {1, {"Resume playback from previous position", "Start playback when a file is opened",
             "Real-Time Playback (Drop Frames)", "VSync (no tearing on fast camera moves)",
             "Present through DWM (smooth screen sharing)", "Default Start Frame",
             "Frame rate for image sequences without one", "Auto-Detect Sequence",
             "Still duration when playing a playlist", "Drop-frame timecode at 29.97 and 59.94",
             "Pre-load B's previous and next versions"}},
        {2, {"Display mode", "Interface", "Show panel edge hover indicators", "Auto-Hide Panels (Fullscreen)",
             "Double-click on the picture: fullscreen", "Bilinear Image Filtering (Smooth)", "Global UI Scale", "Reset"}},
        {3, {"Show the info bar under the image", "Top Left", "Top Center", "Top Right", "Bottom Left", "Bottom Center",
             "Bottom Right", "Text size", "Dark band behind the text", "Under the image", "Above the image",
             "Reset to the Dailies Layout", "A/B labels", "Show the clip name beside the A/B labels"}},
        {4, {"Scene-linear sources", "Everything else"}},
        {5, {"Enable Watermark Overlay", "Watermark Type", "Content Source", "Show Name", "Show E-mail",
             "Show IP Address", "Show Date/Time", "Custom Label", "Browse...", "Clear", "Position Mode",
             "Fixed Position", "Scale", "Opacity", "Tile Angle", "Tile Spacing", "Legibility", "Presets",
             "Apply Preset", "Update Preset", "Delete Preset", "Preset Name", "Save as New Preset", "Rename Preset"}},
        {6, {"Player RAM", "VRAM Ring (Instant Scrub Cache)", "NVMe Scratch Disk", "VRAM Ring Limit", "RAM Limit (GB)",
             "Preload Media to RAM (Ultra-smooth Reverse & Scrub)", "Look-ahead (frames, paused)",
             "Enable L2 NVMe Disk Cache", "Disk Quota (GB)", "Clear Disk Cache Now", "Clear disk cache on exit",
             "Proxy Resolution", "Enable Hardware Decode (Beta)", "Load Alpha Channel",
             "KVOR: BC6H companion in VRAM (1 byte/px)", "GPU decode for KVOR (beta)",
             "GPU YUV upload for movies (beta)", "GPU video decode (beta)", "GPU ProRes decode (beta)",
             "Cache Precision", "Force 32-bit Decode", "Cache 8-bit to save RAM when not grading",
             "When Decoding Is Too Slow"}},
        {7, {"Open Keyboard Mapping..."}},
        {8, {"Open Session Review"}},
        {9, {"Open Tracker...", "Keep downloaded previews (days)"}},
        {10, {"Notifications", "Reset Dismissed Notices", "Chat Messages", "Hand Raises", "User Connections & Presence",
              "Pilot Changes", "Emoji Reactions"}},
    };
    std::vector<PreferencesSearchEntry> index;
    for (const auto& [section, names] : labels) {
        for (const char* label : names) {
            const bool windows_only = std::string_view(label) == "Present through DWM (smooth screen sharing)";
            index.push_back({section, label, windows_only ? "windows" : nullptr});
        }
    }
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

namespace {

template <typename T>
void TakeDefault(T& field, const T& value, bool& differed) {
    if (!(field == value)) differed = true;
    field = value;
}

}  // namespace

bool ResetPreferencesSection(int32_t section, PreferenceValues& v, const PreferenceValues& d) {
    bool differed = false;
#define DOVRANE_RESET(field) TakeDefault(v.field, d.field, differed);
    switch (section) {
        case kPrefsGeneral:
            DOVRANE_RESET(startup_behavior) DOVRANE_RESET(open_in_running_player) DOVRANE_RESET(check_for_updates)
            DOVRANE_RESET(ruffle_exporter_path) DOVRANE_RESET(dictation_on) DOVRANE_RESET(dictation_language_pos)
            break;
        case kPrefsPlayback:
            DOVRANE_RESET(resume_playback_by_default) DOVRANE_RESET(start_playback_on_open)
            DOVRANE_RESET(realtime_playback) DOVRANE_RESET(vsync_enabled) DOVRANE_RESET(present_through_dwm)
            DOVRANE_RESET(default_start_number) DOVRANE_RESET(timecode_drop_frame) DOVRANE_RESET(sequence_default_fps)
            DOVRANE_RESET(auto_detect_sequence) DOVRANE_RESET(still_seconds) DOVRANE_RESET(preload_b_versions)
            break;
        case kPrefsAppearance:
            DOVRANE_RESET(show_hover_indicators) DOVRANE_RESET(auto_hide_panels) DOVRANE_RESET(double_click_fullscreen)
            DOVRANE_RESET(bilinear_filtering) DOVRANE_RESET(dpi_scale)
            break;
        case kPrefsInfoBar:
            DOVRANE_RESET(info_bar_enabled) DOVRANE_RESET(info_bar_texts) DOVRANE_RESET(info_bar_scale)
            DOVRANE_RESET(info_bar_background) DOVRANE_RESET(info_bar_on_top) DOVRANE_RESET(ab_label_mode)
            DOVRANE_RESET(ab_label_show_clip_name)
            break;
        case kPrefsColor: DOVRANE_RESET(default_space_scene_linear) DOVRANE_RESET(default_space_display) break;
        case kPrefsWatermark:
            DOVRANE_RESET(show_watermark) DOVRANE_RESET(watermark_type) DOVRANE_RESET(watermark_source)
            DOVRANE_RESET(watermark_show_name) DOVRANE_RESET(watermark_show_email) DOVRANE_RESET(watermark_show_ip)
            DOVRANE_RESET(watermark_show_time) DOVRANE_RESET(watermark_custom_text) DOVRANE_RESET(watermark_image_path)
            DOVRANE_RESET(watermark_pos_mode) DOVRANE_RESET(watermark_fixed_pos) DOVRANE_RESET(watermark_scale)
            DOVRANE_RESET(watermark_opacity) DOVRANE_RESET(watermark_cell) DOVRANE_RESET(watermark_tile_angle)
            DOVRANE_RESET(watermark_tile_spacing) DOVRANE_RESET(watermark_legibility)
            break;
        case kPrefsCache:
            DOVRANE_RESET(ram_limit_gb) DOVRANE_RESET(preload_all_to_ram) DOVRANE_RESET(slow_decode_auto)
            DOVRANE_RESET(disk_cache_enabled) DOVRANE_RESET(disk_cache_keep_across_sessions)
            DOVRANE_RESET(disk_cache_max_gb) DOVRANE_RESET(cache_bit_depth) DOVRANE_RESET(cache_float)
            DOVRANE_RESET(cache_8bit_save_ram) DOVRANE_RESET(kvbx_bc6h_vram) DOVRANE_RESET(kvor_gpu_decode)
            DOVRANE_RESET(gpu_yuv_upload) DOVRANE_RESET(gpu_video_decode) DOVRANE_RESET(gpu_prores_decode)
            DOVRANE_RESET(hardware_decode_enabled) DOVRANE_RESET(load_alpha) DOVRANE_RESET(video_lookahead_frames)
            DOVRANE_RESET(vram_ring_manual_gb)
            break;
        case kPrefsTrackers: DOVRANE_RESET(tracker_cache_days) break;
        case kPrefsNotifications:
            DOVRANE_RESET(enable_chat_notifications) DOVRANE_RESET(notify_chat_messages)
            DOVRANE_RESET(notify_hand_raises) DOVRANE_RESET(notify_presence) DOVRANE_RESET(notify_driver_changes)
            DOVRANE_RESET(notify_reactions)
            break;
        default: break;
    }
#undef DOVRANE_RESET
    return differed;
}
