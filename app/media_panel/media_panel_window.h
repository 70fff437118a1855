#pragma once
// The "Media & Session" window: the media panel in the main window's left
// column, joined to the playlist, the row switch, the file dialogs and the
// confirmations its rows and menus ask for.
#include <string>

#include <nlohmann/json.hpp>

#include "playback/panels/player_context.h"
#include "playlist/media_dialog_completions.h"
#include "playlist/row_menu_model.h"
#include "ui/media_panel/delete_shots_confirm.h"
#include "ui/media_panel/media_dialogs.h"
#include "ui/media_panel/media_panel_hooks.h"
#include "ui/media_panel/playlist_row_interaction.h"
#include "ui/media_panel/playlist_row_menu.h"
#include "ui/media_panel/playlist_rows.h"

struct MainLoopState;
struct ClipFacts;
struct FullScreenPanels;
struct PlaylistPanelLayout;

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

// What the panel's window reads of the player each frame: its own state, the
// loop's state, the clip on screen (the current row's card follows its
// playhead), the chrome's panels (the panel menu's "Close") and the panels'
// context of the tick.
struct MediaPanelFrame {
    MediaPanelWindowState& panel;
    const MainLoopState& state;
    const ClipFacts& facts;
    FullScreenPanels& panels;
    PlayerContext context;
};

// The panel's rows, drawn with the playlist locked; the loads, moves and menu
// choices asked for meanwhile run once the list is done with the rows.
void DrawMediaPanelRows(MediaPanelWindowState& panel, const MediaPanelRowsFacts& facts, PlaylistPanelLayout& layout);

// Interface frame: the panel in the left column above the toolbar strip,
// then the questions its dialogs and menus ask.
// `reveal` slides the panel in from the left edge (1: in place, 0: hidden).
// Also carries out the "Save Playlist" command when it fires this frame.
void DrawMediaPanelWindow(const MediaPanelFrame& frame, float column_width, float bottom_strip_height, float reveal);
// The "playlist_ui" object of the "status" answer, and its "views" as JSON
// text (each window's rows kept as text until they change).
nlohmann::json PlaylistUiReport(const MediaPanelWindowState& panel);
const std::string& PlaylistUiViewsText();

// The panel's content in the current window (a copy of the panel).
void DrawMediaPanelCopyContent(const MediaPanelFrame& frame);
