#pragma once
// The Preferences window as a view: a searchable list of sections on the
// left, the chosen section's cards on the right, no OK or Cancel (the caller
// applies the working copy every frame). Main thread.
#include <array>
#include <map>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/item_rect.h"
#include "settings/preference_values.h"
#include "ui/preferences/viewer_watermark_controls.h"

struct ImFont;

struct PreferencesWindowState {
    int32_t section = 0;
    std::array<char, 128> query{};
    std::string last_query;
    std::optional<std::string> listed_for;  // the query `listed` was filtered for
    std::vector<int32_t> listed;            // the sections it lists
    bool scroll_pending = false;
    float target_y = 0.0f;
    bool match_found = false;
    int32_t scroll_attempts = 0;
    bool focus_request = false;
    bool confirm_reset = false;
    // Text fields edit fixed buffers; each remembers the text it last took over.
    std::array<char, 1024> ruffle_path{};
    std::string ruffle_taken;
    std::array<char, 256> user_name{};
    std::string user_name_taken;
    std::array<char, 256> user_email{};
    std::string user_email_taken;
    std::array<std::array<char, 256>, 6> info_bar_texts{};
    std::array<std::string, 6> info_bar_taken;
    double disk_cleared_at = -1.0;
    ViewerWatermarkControlsState watermark;      // its label buffer and the presets block
    std::map<std::string, float> child_heights;  // blocks side by side, as tall as in the last frame  // "Disk cache
                                                 // cleared!" stands for 3 s after this
    // Where things were drawn this frame, for a script's listing.
    ItemRect window;
    ItemRect search_field;
    ItemRect close_button;
    std::vector<std::pair<std::string, ItemRect>> rows;     // section title, row
    std::vector<std::pair<std::string, ItemRect>> matched;  // labels the query matched
    std::array<ItemRect, 5> proxy_segments{};               // the proxy selector's tiers, when drawn
    int32_t proxy_tier_shown = -1;                          // the segment drawn as current; -1 none
    // The tabs layout: the selected tab and every labelled control drawn.
    int32_t tab = 0;
    std::vector<std::pair<std::string, ItemRect>> controls;
    ItemRect name_field;  // the identity's fields, when drawn
    ItemRect email_field;
};

struct PreferencesRequests {
    bool changed = false;
    bool browse_ruffle_exporter = false;
    bool browse_watermark_image = false;
    bool clear_disk_cache = false;
    bool open_keyboard_mapping = false;
    bool open_session_review = false;
    bool open_tracker = false;
    bool reset_dismissed_notices = false;
    bool close = false;
    int32_t proxy_tier = -1;  // a segment of the proxy selector was clicked
};

// What the pages draw from, gathered each frame the window (or the Watermark
// Settings window) is open; only read by the view.
struct PreferencesModel {
    float scale = 1.0f;
    ImFont* title_font = nullptr;
    bool* open = nullptr;                        // the window's process-wide open flag
    const PreferenceValues* defaults = nullptr;  // "Reset This Page" takes a page's values from here
    bool built = false;                          // filled by the builder, not a default record
    std::string flash_exporter;                  // the Ruffle exporter found; empty when none
    // Shortcut labels; empty when unbound.
    std::string previous_version_shortcut, next_version_shortcut;
    std::string fullscreen_shortcut, timeline_shortcut, media_panel_shortcut, inspector_shortcut;
    std::vector<std::string> burn_in_token_names;  // offered as help beside the text slots
    std::vector<std::string> theme_names;          // the offered themes, in order
    std::vector<std::string> input_space_names;    // the built-in input colour spaces
    int32_t machine_ram_gb = 16;                   // the RAM limit's ceiling
    uint64_t ram_cache_bytes = 0;
    std::string biggest_other_program;  // the other program holding the most memory; empty before a scan
    uint64_t biggest_other_bytes = 0;
    uint64_t disk_cache_bytes = 0;
    std::string disk_cache_folder;
    // The Cache & Performance page's meters and the clip on screen.
    bool track_b_present = false;  // the A/B compare shows another clip on B
    uint64_t track_b_bytes = 0;    // the compare clip's frames in RAM
    uint64_t disk_frames_written = 0;
    uint64_t disk_frames_skipped = 0;
    uint64_t pool_bytes = 0;
    uint64_t pool_limit_bytes = 0;
    float ui_fps = 0.0f;
    uint64_t texture_bytes = 0;  // the viewer's display textures
    uint64_t vram_ring_bytes = 0;
    uint64_t vram_ring_budget = 0;
    uint64_t vram_auto_allowance = 0;  // what the automatic ring budget would allow now
    std::string vram_budget_source;
    uint64_t vram_total_bytes = 0;
    bool clip_on_screen = false;
    int32_t proxy_tier = 4;            // the clip's chosen tier
    int32_t effective_proxy_tier = 4;  // the tier shown: Smart RAM-Fit at the Essential level
    float proxy_scale = 1.0f;
    bool essential_level = false;
    bool clip_high_bit_depth = false;
    bool clip_has_alpha = false;
    bool bptc_available = false;
    // The one-line status of each beta GPU feature, shown under its switch.
    std::string gpu_video_decode_status;
    std::string gpu_yuv_status;
    std::string kvor_gpu_status;
    std::string gpu_prores_status;
    std::string tracker_label;  // the connected site's kind, "Kitsu" or "Flow"; empty when none
    bool signed_in = false;
    std::string identity_name, identity_email;  // who the player says the user is
    std::string update_check_note;              // why update checks are off here; empty when they are not
    double now_seconds = 0.0;
};

// Draws the window while `open`; `open` is cleared by its Close button.
void DrawPreferencesWindowView(PreferencesWindowState& state, PreferenceValues& values, const PreferencesModel& facts,
                               PreferencesRequests& requests, bool& open);

// Marks a control just drawn for the search: highlighted, and the scroll
// target, when the query matches its visible label. True when it matched.
bool MarkPreferenceItem(PreferencesWindowState& state, const char* label, float scale);

// The page of one section (the cards).
void DrawPreferencesPage(PreferencesWindowState& state, PreferenceValues& values, const PreferencesModel& facts,
                         PreferencesRequests& requests);
