#pragma once
// The Preferences window as a view: a searchable list of sections on the
// left, the chosen section's cards on the right, no OK or Cancel (the caller
// applies the working copy every frame). Main thread.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/item_rect.h"
#include "model/preference_values.h"

struct ImFont;

struct PreferencesWindowState {
    int32_t section = 0;
    std::array<char, 128> query{};
    std::string last_query;
    bool scroll_pending = false;
    float target_y = 0.0f;
    bool match_found = false;
    int32_t scroll_attempts = 0;
    float last_card_top = 0.0f;
    bool focus_request = false;
    bool confirm_reset = false;
    // Text fields edit fixed buffers; each remembers the text it last took over.
    std::array<char, 1024> ruffle_path{};
    std::string ruffle_taken;
    std::array<char, 256> user_name{};
    std::string user_name_taken;
    std::array<char, 256> user_email{};
    std::string user_email_taken;
    std::array<char, 128> watermark_text{};
    std::string watermark_text_taken;
    std::array<std::array<char, 256>, 6> info_bar_texts{};
    std::array<std::string, 6> info_bar_taken;
    // Where things were drawn this frame, for a script's listing.
    ItemRect window;
    ItemRect search_field;
    ItemRect close_button;
    std::vector<std::pair<std::string, ItemRect>> rows;      // section title, row
    std::vector<std::pair<std::string, ItemRect>> matched;   // labels the query matched
};

struct PreferencesRequests {
    bool changed = false;
    bool browse_ruffle_exporter = false;
    bool clear_disk_cache = false;
    bool open_keyboard_mapping = false;
    bool open_tracker = false;
    bool reset_dismissed_notices = false;
    bool close = false;
};

// Read-only facts the pages show.
struct PreferencesFacts {
    float scale = 1.0f;
    ImFont* title_font = nullptr;
    const PreferenceValues* defaults = nullptr;  // "Reset This Page" takes a page's values from here
    std::vector<std::string> theme_names;        // the offered themes, in order
    std::vector<std::string> input_space_names;  // the built-in input colour spaces
    int32_t machine_ram_gb = 0;                  // the RAM limit's ceiling
    uint64_t ram_cache_bytes = 0;
    uint64_t disk_cache_bytes = 0;
    std::string disk_cache_folder;
    bool keyboard_mapping_built = false;
};

// Draws the window while `open`; `open` is cleared by its Close button.
void DrawPreferencesWindowView(PreferencesWindowState& state, PreferenceValues& values, const PreferencesFacts& facts,
                               PreferencesRequests& requests, bool& open);

// Marks a control just drawn for the search: highlighted, and the scroll
// target, when the query matches its visible label. True when it matched.
bool MarkPreferenceItem(PreferencesWindowState& state, const char* label, float scale);

// The page of one section (the cards).
void DrawPreferencesPage(PreferencesWindowState& state, PreferenceValues& values, const PreferencesFacts& facts,
                         PreferencesRequests& requests);
