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

struct PlayerLoop;

struct PlayerMediaPanel {
    WindowDropHooks drop_hooks;
    std::string unsupported_lines;  // refused files waiting for "Unsupported Format", one a line
    DropPlacingState placing;
    PendingDropPlacingHooks placing_hooks;
    MediaPanelWindowState window;
};

// Joins the drop, its placing and the windows to the player's services and
// routes the window's file drops.
void ConnectMediaPanel(PlayerLoop& loop);

// A drop of `paths`, from the window or the "drop" command (which may name
// the point in screen coordinates).
DropOutcome DropPathsOnWindow(PlayerLoop& loop, const std::vector<std::string>& paths,
                              std::optional<DropPoint> simulated_point);

// Tick, after the automation commands and before the media switch.
void PlacePendingDrop(PlayerLoop& loop);

// Tick, after the media switch: restored frame-rate choices, the next
// background clip probe and the neighbouring clips' prefetch plan.
void RunMediaUpkeep(PlayerLoop& loop);

// The notices the film threads queued (a short movie, a frame that stays
// unreadable), track A's first, each raised in the theme's notice colour.
void ShowQueuedTrackNotices();

// Interface frame: the drop questions, Import Directory and Relink windows.
void DrawMediaPanelWindows(PlayerLoop& loop);
