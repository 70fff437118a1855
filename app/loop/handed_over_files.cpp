#include "app/loop/handed_over_files.h"

#include "app/loop/player_loop.h"
#include "app/loop/player_media_panel.h"
#include "app/loop/tracker_wiring.h"
#include "app/loop/window_drop.h"
#include "foundation/debug_log.h"
#include "maintenance/launch_handoff.h"
#include "foundation/app_link_scheme.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/open_playlist_file.h"
#include "playlist/playlist_manager.h"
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
    const bool was_empty = Playlist().empty();
    for (const std::string& path : paths) OpenHandedPath(loop, path);
    if (was_empty && !Playlist().empty()) RowLoader(loop, false)(0);
}

}  // namespace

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
