#pragma once
// The "Media & Session" window: the media panel in the main window's left
// column, joined to the playlist, the row switch, the file dialogs and the
// confirmations its rows and menus ask for.
#include <string>

#include <nlohmann/json.hpp>

#include "playlist/media_dialog_completions.h"
#include "playlist/row_menu_model.h"
#include "ui/media_panel/delete_shots_confirm.h"
#include "ui/media_panel/media_dialogs.h"
#include "ui/media_panel/media_panel_hooks.h"
#include "ui/media_panel/playlist_row_interaction.h"
#include "ui/media_panel/playlist_row_menu.h"
#include "ui/media_panel/playlist_rows.h"

struct PlayerLoop;

struct MediaPanelWindowState {
    OpenMediaQuestion open_question;
    MediaDialogContext dialogs;
    PlaylistRowInteractionState row_state;
    PlaylistRowInteractionHooks row_hooks;
    PlaylistRowMenuHooks menu_hooks;
    PlaylistRowMenuRecord menu_record;
    OpenFoldersConfirmFlow open_folders;
    DeleteShotsConfirmFlow delete_shots;
    ConfirmState open_folders_last;  // "Open folders?" in the last frame, for the layout trace
    MediaPanelHooks hooks;
    MediaPanelRowsFacts rows_facts;  // this frame's, for the row hooks
    // Loads, moves and menu choices asked for while the rows are drawn; they
    // change the rows, so they run once the list is done with them.
    using RowChange = std::function<void()>;
    std::vector<RowChange> after_rows;
    // The playhead and the length of the clip on screen: the current row's card follows them.
    int32_t playhead = 0;
    int32_t clip_frames = 0;
};

// Joins the panel's hooks to the player (once, before the first frame), and
// the row order and row removal to the playlist.
void ConnectMediaPanelWindow(PlayerLoop& loop);

// Interface frame: the panel in the left column above the toolbar strip,
// then the questions its dialogs and menus ask.
// `reveal` slides the panel in from the left edge (1: in place, 0: hidden).
// Also carries out the "Save Playlist" command when it fires this frame.
void DrawMediaPanelWindow(PlayerLoop& loop, float column_width, float bottom_strip_height, float reveal);
// The "playlist_ui" object of the "status" answer, and its "views" as JSON
// text (each window's rows kept as text until they change).
nlohmann::json PlaylistUiReport(const PlayerLoop& loop);
const std::string& PlaylistUiViewsText();

// The panel's content in the current window (a copy of the panel).
void DrawMediaPanelCopyContent(PlayerLoop& loop);
