#pragma once
// The loop's side of the media panel: dropped files sorted and placed, and
// the windows that finish a drop or fix the playlist (Media Detected, No
// Media Found, Import Directory, Relink missing media).
#include <optional>
#include <string>
#include <vector>

#include "app/media_panel/media_panel_window.h"
#include "app/media_panel/pending_drop_placing.h"
#include "app/media_panel/window_drop.h"
#include "ui/media_panel/import_directory_modal.h"

#include <nlohmann/json_fwd.hpp>

struct PlayerLoop;

struct PlayerMediaPanel {
    std::string unsupported_lines;  // refused files waiting for "Unsupported Format", one a line
    DropPlacingState placing;
    MediaPanelWindowState window;
    ImportDirectoryModalOutput import_drawn;  // the Import Directory window as last drawn
    int64_t import_frame = -1;                // its interface frame
};

// Joins the drop, its placing and the windows to the player's services and
// routes the window's file drops.
void ConnectMediaPanel(PlayerLoop& loop);

// A drop of `paths`, from the window or the "drop" command (which may name
// the point, in the window's coordinates as the pointer's are).
DropOutcome DropPathsOnWindow(PlayerLoop& loop, const std::vector<std::string>& paths,
                              std::optional<DropPoint> simulated_point);

// A folder chosen in a dialog, or named on the command line, goes through the
// drop without a window: the Import Directory list, or "No Media Found".
void DropFolderWithoutWindow(PlayerLoop& loop, const std::string& folder);

// Tick, after the automation commands and before the media switch.
void PlacePendingDrop(PlayerLoop& loop);

// Tick, after the media switch: restored frame-rate choices and the queued
// row paths (the notes' image textures are uploaded right after).
void RunQueuedMediaWork(PlayerLoop& loop);
// Tick, after the pipeline upkeep: the next background clip probe and the
// neighbouring clips' prefetch plan, then the queued track notices.
void RunMediaUpkeep(PlayerLoop& loop);

// The notices the film threads queued (a short movie, a frame that stays
// unreadable), track A's first, each raised in the theme's notice colour.
void ShowQueuedTrackNotices();

// "import_directory" of "playlist_ui": the media waiting in the Import
// Directory list and, while the window is open, its "Import Selected" button.
nlohmann::json ImportDirectoryStatusJson(const PlayerLoop& loop);

// Interface frame: the drop questions, Import Directory and Relink windows.
void DrawMediaPanelWindows(PlayerLoop& loop);
