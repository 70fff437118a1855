#pragma once
// The loop's side of the media panel: dropped files sorted and placed, and
// the windows that finish a drop or fix the playlist (Media Detected, No
// Media Found, Import Directory, Relink missing media).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/media_panel/media_panel_window.h"
#include "app/media_panel/pending_drop_placing.h"
#include "app/media_panel/window_drop.h"
#include "ui/media_panel/import_directory_modal.h"

#include <nlohmann/json_fwd.hpp>

struct GLFWwindow;
struct MainLoopState;
struct MediaSwitchState;
struct SessionState;
class RAMCache;

struct PlayerMediaPanel {
    std::string unsupported_lines;  // refused files waiting for "Unsupported Format", one a line
    DropPlacingState placing;
    MediaPanelWindowState window;
    ImportDirectoryModalOutput import_drawn;  // the Import Directory window as last drawn
    int64_t import_frame = -1;                // its interface frame
};

// What the drop and the panel's steps read and move of the player: the
// loop's state (the drop's lists, the compare picture, the play state), the
// session (its chat takes files while one is on), the window files are
// dropped on, the panel's own state, the cache a clip dropped on track B
// loads into (made after the panel is joined, so held as its owner) and the
// row switch, as asked and forced (a restored session reopens its row).
struct MediaPanelPlayer {
    MainLoopState& state;
    const SessionState& session;
    GLFWwindow* window;
    PlayerMediaPanel& panel;
    const std::unique_ptr<RAMCache>& ram_cache;
    std::function<void(int32_t)> load_row;
    std::function<void(int32_t)> reload_row;
};

// Rows added without their facts are probed in the background, tagged like
// a row switch's probe so the result lands on the same path.
void StartBackgroundProbesAsRowProbes();

// A drop of `paths`, from the window or the "drop" command (which may name
// the point, in the window's coordinates as the pointer's are).
DropOutcome DropPathsOnWindow(const MediaPanelPlayer& player, const std::vector<std::string>& paths,
                              std::optional<DropPoint> simulated_point);

// A folder chosen in a dialog, or named on the command line, goes through the
// drop without a window: the Import Directory list, or "No Media Found".
void DropFolderWithoutWindow(const MediaPanelPlayer& player, const std::string& folder);

// Tick, after the automation commands and before the media switch.
void PlacePendingDrop(const MediaPanelPlayer& player);

// Tick, after the media switch: restored frame-rate choices and the queued
// row paths (the notes' image textures are uploaded right after).
void RunQueuedMediaWork(MediaSwitchState& media);
// Tick, after the pipeline upkeep: the next background clip probe and the
// neighbouring clips' prefetch plan, then the queued track notices.
// `viewer_drag`: the picture is being dragged in the viewer.
void RunMediaUpkeep(const MainLoopState& state, bool viewer_drag);

// The notices the film threads queued (a short movie, a frame that stays
// unreadable), track A's first, each raised in the theme's notice colour.
void ShowQueuedTrackNotices();

// "import_directory" of "playlist_ui": the media waiting in the Import
// Directory list and, while the window is open, its "Import Selected" button.
nlohmann::json ImportDirectoryStatusJson(const PlayerMediaPanel& panel, const MainLoopState& state);

// Interface frame: the drop questions, Import Directory and Relink windows.
void DrawMediaPanelWindows(const MediaPanelPlayer& player);
