#pragma once
// What the media panel needs of the rest of the player, set by the caller
// each frame: the facts it reads and the actions its buttons start. Every
// member may be left empty; the panel then skips the step that needs it
// (a missing fact reads as false, zero or nothing).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "playback/panels/session_ui_rect.h"
#include "ui/media_panel/playlist_add_menu.h"

class PlaylistManager;
struct ImFont;
struct PlaylistPanelLayout;

// The RAM-fit figures, copied under their mutex.
struct MediaPanelRamFit {
    uint64_t needed_bytes = 0;
    uint64_t available_bytes = 0;  // 0: unknown
    int32_t plan_action_kind = 0;  // 1: a proxy scale can be applied to every row
    int32_t unmeasured = 0;        // clips whose size could not be read
    int32_t ceiling_px = 0;        // the plan's proxy ceiling; 0 none
};

// The memory snapshot as the notice banner reads it, refreshed by the hook.
struct MediaPanelMemoryNotice {
    bool applies = false;  // a notice is due and not ignored or dismissed
    bool plan_offered = false;
    bool must_come_back = false;
    std::string title;
    std::string body;
};

// What the row list needs to draw the shown rows.
struct MediaPanelRowsFacts {
    bool skinned = false;
    std::string search_text;  // lower-case
    int32_t status_filter = 0;
    int32_t shown = 0;
    int32_t total = 0;
    bool every_row_shown = true;  // reordering by drag is allowed only then
};

// The skinned filter chips: where the search row layout put them.
struct MediaPanelChipsFacts {
    float scale = 1.0f;
    int32_t status_filter = 0;
    int32_t shown = 0;
    int32_t total = 0;
    std::vector<float> chip_x;
    std::vector<int32_t> chip_line;
    std::vector<float> chip_width;  // narrowed to keep one line; empty: each at its own width
    float count_x = 0.0f;
    int32_t count_line = 0;
    float origin_x = 0.0f;  // screen position of the chips' origin
    float origin_y = 0.0f;
};

struct MediaPanelChipsResult {
    int32_t clicked = -1;
    SessionUiRect chips[4];
    SessionUiRect count;
};

struct MediaPanelHooks {
    PlaylistManager* playlist = nullptr;  // null: the panel draws no rows and changes nothing
    float scale = 1.0f;
    ImFont* title_font = nullptr;  // null: the current font
    ImFont* small_font = nullptr;

    // Settings the classic checkboxes and the header read and change; the
    // setters save at once.
    std::function<bool()> auto_detect_sequence;
    std::function<void(bool)> set_auto_detect_sequence;
    std::function<bool()> continuous_playback;
    std::function<void(bool)> set_continuous_playback;

    // Dialogs and playlist actions of the header buttons.
    std::function<void()> start_add_files_dialog;   // "Select media", adds each chosen path
    std::function<void()> start_add_folder_dialog;  // "Select Folder to Add"
    std::function<void()> start_open_and_play_dialog;
    std::function<void()> import_shot_list;
    std::function<void()> save_playlist_choosing;  // always asks where
    std::function<void()> save_playlist_as;
    std::function<void()> clear_playlist;  // clears rows and caches; no current row after
    std::function<std::string()> current_playlist_path;

    // The add menu shared by the header's Add button and the list's empty-space menu.
    PlaylistAddMenuHooks add_menu;

    // The rows (drawn and handled) and the Delete key over them.
    std::function<void(const MediaPanelRowsFacts& facts, PlaylistPanelLayout& layout)> draw_rows;
    std::function<void(bool text_field_has_keyboard)> handle_delete_key;

    // Skinned pieces around the search field and the list.
    std::function<std::vector<float>(float scale)> filter_chip_widths;
    std::function<float(int32_t shown, int32_t total, float scale)> shown_count_width;
    std::function<void(float scale)> push_search_field_style;  // popped by draw_search_decoration
    std::function<SessionUiRect(float scale, bool show_placeholder)> draw_search_decoration;
    std::function<bool(const char* id, char* text, size_t size, float scale, const SessionUiRect& field)>
        draw_search_clear_button;
    std::function<MediaPanelChipsResult(const MediaPanelChipsFacts& facts)> draw_filter_chips;
    std::function<SessionUiRect(float width, float scale)> draw_drop_zone;
    // A click on the decision summary bar (the clicked decision).
    std::function<void(int32_t decision)> apply_summary_bar_click;

    // Memory figures and the notice banner's actions.
    std::function<MediaPanelRamFit()> ram_fit;
    std::function<MediaPanelMemoryNotice()> memory_notice;
    std::function<void()> apply_ram_fit_plan;
    // Hides the notice until the plan changes and, unless it must come back,
    // marks it dismissed.
    std::function<void(const MediaPanelMemoryNotice& notice)> ignore_memory_notice;

    // The other two tabs.
    std::function<void()> draw_review_notes_tab;  // draws its own tab item
    std::function<void()> draw_chat_host;
};
