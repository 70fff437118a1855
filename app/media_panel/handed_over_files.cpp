/*
 * Takes batches of paths or links from other launches and opens them in the running player. Each
 * tick the batches are drained first: a link goes straight to the tracker, while a list of paths
 * joins a queue that survives from tick to tick. The queue is opened once no dialog is in the way,
 * each path becoming a playlist row or going through the window drop. After each list the first
 * row gained is loaded, unless the local seat follows a session's pilot.
 */
#include "app/media_panel/handed_over_files.h"

#include "app/windows/export_windows.h"
#include "app/shared_state/main_loop_state.h"
#include "app/media_panel/player_media_panel.h"
#include "app/shared_state/session/session_state.h"
#include "app/media_panel/player_media_panel.h"
#include "app/preferences/preferences_window.h"
#include "app/tracker/tracker_wiring.h"
#include "app/media_panel/window_drop.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/text.h"
#include "maintenance/launch_handoff.h"
#include "foundation/app_link_scheme.h"
#include "platform/main_thread.h"
#include "platform/path_rules.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/add_media_rows_probe.h"
#include "playlist/drop_sorting.h"
#include "playlist/open_playlist_file.h"
#include "playlist/playlist_manager.h"
#include "session/session_participants.h"
#include "settings/preference_store.h"
#include "settings/launch_files.h"
#include "settings/recent_lists.h"
#include "viewer/small_display_helpers.h"
#include "viewer/viewer_notice.h"

#include <GLFW/glfw3.h>

#include <deque>
#include <filesystem>

namespace {

constexpr double kHandOverRecheckSeconds = 0.25;

// Lists held back by a dialog stay here between ticks, oldest first.
std::deque<std::vector<std::string>>& WaitingLists() {
    static std::deque<std::vector<std::string>> waiting;
    DOVRANE_MAIN_THREAD_STATIC(waiting);
    return waiting;
}

void RaiseWindow(GLFWwindow* window) {
    if (window == nullptr) return;
    // Restoring is limited to an iconified window, because glfwRestoreWindow would also undo a
    // maximized one.
    if (glfwGetWindowAttrib(window, GLFW_ICONIFIED)) glfwRestoreWindow(window);
    glfwShowWindow(window);
    glfwFocusWindow(window);
}

// The extension as the file names it: picture kinds are listed in lower case.
bool IsSequencePicture(std::string_view extension) {
    return IsPictureExtension(LowercaseAscii(std::string(extension)));
}

// A guest of a review session who follows the pilot keeps the pilot's row.
bool FollowingGuest(const SessionState& session) {
    // Driving is worked out first, since a guest who has been given control no longer follows.
    const bool drives = LocalSeatDrives(session.session_active, session.participants, session.local.sender_id);
    return SeatFollowsConnected(session.session_active, session.runs_session_server, drives);
}

// The row the path became; -1 for a folder or playlist (they go as a drop
// of that one path) and for a path that gives no row.
int32_t OpenHandedPath(const MediaPanelPlayer& player, const std::string& path) {
    // With the error code a failed look at the disk does not throw; the path counts as no
    // directory and goes on to the media checks.
    std::error_code error;
    if (std::filesystem::is_directory(path, error) || IsPlaylistOrEditFile(path)) {
        DropPathsOnWindow(player, {path}, std::nullopt);
        return -1;
    }
    // An empty refusal means the path may be opened; otherwise its text is the reason logged.
    if (const std::string refusal = MediaRefusalOf(path); !refusal.empty()) {
        WriteWarningLog("[Instance] " + path + " not opened: " + refusal);
        return -1;
    }
    AddRecentMedia(path);
    // A frame of a sequence already listed opens that sequence's row.
    int32_t row = FindRowOfSameClip(path, CopyRowPaths(Playlist()), IsSequencePicture, kPathKeysFoldCase,
                                    Preferences().auto_detect_sequence);
    // Adding comes after the search for the same clip, so a second frame of a listed sequence does
    // not ask for another row.
    if (row < 0) row = FindOrAddMediaRow(path);
    if (row >= 0) RequestClipProbe(row);
    return row;
}

void OpenHandedList(const MediaPanelPlayer& player, const std::vector<std::string>& paths) {
    const bool following = FollowingGuest(player.session);
    int32_t first = -1;
    for (const std::string& path : paths) {
        const int32_t row = OpenHandedPath(player, path);
        // Keeps the first path that gave a row, not the first path: results of -1, 7 and 9 leave
        // 7.
        if (first < 0) first = row;
    }
    const FileAddedFlags next = PackFileAddedFlags(first >= 0, following);
    if (next.notice) ShowViewerNotice("File added \xE2\x80\x94 the pilot keeps control");
    // A following guest has seen the notice by now and leaves here, with the shown row and the
    // play state untouched.
    if (!next.load_first_row) return;
    player.load_row(first);
    // The preference is assigned either way, so with it off a player that was running stops on the
    // new clip.
    player.state.playing = Preferences().start_playback_on_open;
}

}  // namespace

FileAddedFlags PackFileAddedFlags(bool row_added, bool pilot_keeps_control) {
    if (!row_added) return {};
    // The order is load, then notice. With a row added exactly one of them is set: a following
    // guest gets {false, true}, anyone else {true, false}.
    return {!pilot_keeps_control, pilot_keeps_control};
}

bool SeatFollowsConnected(bool connected, bool host, bool drives) { return connected && !host && !drives; }

bool IsLinkBatch(const std::vector<std::string>& batch) { return batch.size() == 1 && IsAppLink(batch.front()); }

bool KeepHandedOverList(std::deque<std::vector<std::string>>& waiting, std::vector<std::string> list) {
    // A full queue refuses the new list and keeps the older ones.
    if (waiting.size() >= kMostWaitingHandOvers) {
        WriteWarningLog("[Instance] " + std::to_string(list.size()) + " handed-over path(s) dropped: " +
                        std::to_string(kMostWaitingHandOvers) + " lists already wait for a dialog to close");
        return false;
    }
    if (list.size() > kMostHandedOverPaths) {
        // The dropped number is logged before the cut, while the full size is still known: 5000
        // paths log 904 and keep 4096.
        WriteWarningLog("[Instance] " + std::to_string(list.size() - kMostHandedOverPaths) +
                        " handed-over path(s) dropped past the first " + std::to_string(kMostHandedOverPaths));
        list.resize(kMostHandedOverPaths);
    }
    waiting.push_back(std::move(list));
    return true;
}

void OpenHandedOverFiles(const MediaPanelPlayer& player) {
    std::deque<std::vector<std::string>>& waiting = WaitingLists();
    std::vector<std::string> batch;
    while (TakeHandedOverBatch(batch)) {
        RaiseWindow(player.window);
        // Links skip the queue, so an open dialog does not hold them back here.
        if (IsLinkBatch(batch)) {
            HandOverLinkToTracker(batch.front());
            continue;
        }
        KeepHandedOverList(waiting, std::move(batch));
        // The vector was moved from, so it is cleared to a known state before the next batch fills
        // it.
        batch.clear();
    }
    // Tested after the drain and not inside it, because lists from earlier ticks may be waiting
    // even when nothing new arrived.
    if (waiting.empty()) return;
    // A dialog that is answering something keeps the new files waiting.
    if (IsModalPopupOpen() || PreferencesWindowOpen() || ExportWindowOpen()) {
        // Asks for another tick in a quarter of a second, so the lists are looked at again even if
        // no input wakes the loop.
        RequestRedrawAt(glfwGetTime() + kHandOverRecheckSeconds);
        return;
    }
    while (!waiting.empty()) {
        // The list leaves the queue before it is opened, so nothing the opening does to the queue
        // can touch it.
        const std::vector<std::string> list = std::move(waiting.front());
        waiting.pop_front();
        OpenHandedList(player, list);
    }
}
