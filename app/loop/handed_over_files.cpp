/*
 * Empties the queue of batches that other launches handed over, one batch at a time. Each batch
 * first brings the window to the front; a batch of one link then goes to the tracker, and any
 * other is opened path by path as a folder, a playlist or edit file, or a media file. Only after
 * the whole batch does the seat's role decide whether a row is loaded.
 */
#include "app/loop/handed_over_files.h"

#include "app/loop/player_loop.h"
#include "app/loop/player_media_panel.h"
#include "app/loop/tracker_wiring.h"
#include "app/loop/window_drop.h"
#include "foundation/debug_log.h"
#include "maintenance/launch_handoff.h"
#include "foundation/app_link_scheme.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/add_media_rows_hooks.h"
#include "playlist/open_playlist_file.h"
#include "playlist/playlist_manager.h"
#include "session/session_participants.h"
#include "settings/recent_lists.h"

#include <GLFW/glfw3.h>

#include <filesystem>

namespace {

void RaiseWindow(GLFWwindow* window) {
    if (window == nullptr) return;
    if (glfwGetWindowAttrib(window, GLFW_ICONIFIED)) glfwRestoreWindow(window);
    glfwShowWindow(window);
    glfwFocusWindow(window);
}

void OpenHandedPath(PlayerLoop& loop, const std::string& path) {
    std::error_code error;
    // With the error code, a path that cannot be queried counts as no folder instead of throwing,
    // and falls through to the checks below.
    if (std::filesystem::is_directory(path, error)) {
        DropPathsOnWindow(loop, {path}, std::nullopt);
        return;
    }
    if (IsPlaylistOrEditFile(path)) {
        const OpenPlaylistFileResult opened = OpenPlaylistFile(path, true);
        if (!opened.ok) WriteDebugLog("[Instance] " + path + " not opened: " + opened.error);
        return;
    }
    if (const std::string refusal = MediaRefusalOf(path); !refusal.empty()) {
        WriteDebugLog("[Instance] " + path + " not opened: " + refusal);
        return;
    }
    AddRecentMedia(path);
    AddMediaProbedInBackground(path);
}

void OpenHandedPaths(PlayerLoop& loop, const std::vector<std::string>& paths) {
    // Taken before any path opens, because the notice and the load below both compare with it.
    // With 0 rows before, row 0 is loaded; with 5 before, nothing is loaded here.
    const uint64_t rows_before = Playlist().size();
    for (const std::string& path : paths) OpenHandedPath(loop, path);
    const SessionState& session = loop.session;
    const bool drives = LocalSeatDrives(session.session_active, session.participants, session.local.sender_id);
    // A following seat leaves before the load, even when its list was empty.
    if (SeatFollowsConnected(session.session_active, session.runs_session_server, drives)) {
        if (Playlist().size() > rows_before) ShowPlaylistNotice("File added \u2014 the pilot keeps control");
        return;
    }
    if (rows_before == 0 && !Playlist().empty()) RowLoader(loop, false)(0);
}

}  // namespace

bool SeatFollowsConnected(bool connected, bool host, bool drives) { return connected && !host && !drives; }

bool IsLinkBatch(const std::vector<std::string>& batch) {
    return batch.size() == 1 && IsAppLink(batch.front());
}

void OpenHandedOverFiles(PlayerLoop& loop) {
    std::vector<std::string> batch;
    while (TakeHandedOverBatch(batch)) {
        RaiseWindow(loop.window);
        if (IsLinkBatch(batch)) {
            HandOverLinkToTracker(batch.front());
            continue;
        }
        OpenHandedPaths(loop, batch);
    }
}
