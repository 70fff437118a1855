#pragma once
// The skinned Playlist tab's header row: the playlist's title and length on
// the left, and the Add, Save, More and Open & Play buttons on the right. A
// pure view: it draws from the model and reports what was clicked and where
// each piece landed; the caller acts on the flags.
#include <functional>
#include <string>

#include "playback/panels/session_ui_rect.h"

struct ImFont;

struct PlaylistHeaderModel {
    float scale = 1.0f;
    ImFont* title_font = nullptr;    // null: the current font
    ImFont* summary_font = nullptr;  // null: the current font
    std::string title;
    std::string summary;
    std::string save_shortcut_label;  // the "Save Playlist" command's keys ("Unbound" when none)
    bool continuous = false;          // continuous playback (play all rows) is on
};

struct PlaylistHeaderOutput {
    bool title_on_own_line = false;
    bool add_compact = false;
    float button_height = 0.0f;
    float gap = 0.0f;
    float group_width = 0.0f;
    float add_width = 0.0f;
    float more_width = 0.0f;
    float open_play_width = 0.0f;
    float title_width = 0.0f;

    bool open_play_clicked = false;
    bool save_clicked = false;
    bool save_as_clicked = false;
    bool clear_clicked = false;
    bool continuous_clicked = false;  // a toggle was asked

    bool add_menu_open = false;
    bool save_menu_open = false;
    bool more_menu_open = false;

    SessionUiRect box;
    SessionUiRect title_block;
    SessionUiRect add;
    SessionUiRect save;
    SessionUiRect more;
    SessionUiRect open_play;
};

// Where the header's pieces go for an available width; no drawing. The title
// and summary widths are measured by the caller (title at 15 s, summary at
// 12 s), the Add, compact Add and Open & Play widths too.
struct PlaylistHeaderWidths {
    float text = 0.0f;  // the wider of title and summary
    float add = 0.0f;   // the Add button with its label
    float add_compact = 0.0f;
    float open_play = 0.0f;
    float open_play_tight = 0.0f;  // its word with a small margin: the narrowest it is drawn whole
};
struct PlaylistHeaderPlan {
    bool title_on_own_line = false;
    bool add_compact = false;
    bool open_play_own_line = false;  // Open & Play fills a second row under Add, Save and More
    float add_width = 0.0f;
    float side = 0.0f;  // the square Save and More buttons, and the rows' height
    float open_play_width = 0.0f;
    float group_width = 0.0f;  // the widest row of buttons
    float title_width = 0.0f;
};
// Narrow panels (the media panel at 1280x720, large interface scales) step
// down until everything fits: the title above the buttons, Add without its
// word, Open & Play narrowed to what the row leaves it, Open & Play on its
// own row, then smaller square buttons. Every row given up is one the
// playlist's rows lose, so the buttons keep one row as long as they can.
// Nothing is placed past the left edge.
PlaylistHeaderPlan PlanPlaylistHeader(const PlaylistHeaderWidths& widths, float available_width, float scale);

// "Save Playlist", " [label]" when the label is not empty, then the line
// that names the right-click menu.
std::string PlaylistSaveTooltip(const std::string& shortcut_label);

// Draws the header at the cursor across `available_width`. `add_menu_body`
// draws the Add popup's items (the panel passes the compact add menu); an
// empty one leaves the popup empty.
PlaylistHeaderOutput DrawPlaylistHeader(const PlaylistHeaderModel& model, const std::function<void()>& add_menu_body,
                                        float available_width);
