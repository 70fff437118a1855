/*
 * Postpones keeping the last session until a launch's new playlist has rows, then writes it as a
 * playlist file and lists that file among the recent ones. MarkLastSessionDueForLaunch raises a
 * process-wide flag, and a later SetPreviousSessionAsideIfDue consumes it. The flag carries only
 * the file count and the target path between the two. The session written is therefore the one
 * handed to the later call, not a copy taken when the flag was raised.
 */
#include "settings/previous_session_set_aside.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "platform/main_thread.h"
#include "platform/path_rules.h"
#include "settings/atomic_write.h"
#include "settings/previous_session.h"
#include "settings/recent_lists.h"

namespace {

// The absolute path depends on the current directory, and symbolic links are not followed, so two
// links to one file compare as different. If it cannot be worked out, the path is normalised as
// given.
std::string ComparablePath(const std::string& path, bool ignore_case) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return NormalizePathLexically(error ? path : absolute.string(), ignore_case);
}

std::string LocalMinuteNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    if (!localtime_r(&now, &local)) return "?";
    char text[64];
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local));
}

// Used for the log text alone. On a value that is not an object, find gives end(), so the count is
// 0 without a throw.
std::size_t EntryCount(const nlohmann::json& document) {
    const auto playlist = document.find("playlist");
    return playlist != document.end() && playlist->is_array() ? playlist->size() : 0;
}

struct PreviousSessionFlag {
    bool due = false;
    std::size_t launch_files = 0;
    std::string previous_path;
};

PreviousSessionFlag& DueFlag() {
    static PreviousSessionFlag flag;
    DOVRANE_MAIN_THREAD_STATIC(flag);
    return flag;
}

// Writes the last session into its own playlist file and logs what became of it.
bool SetAsideAndLog(const nlohmann::json& last_session, std::size_t launch_files,
                    const std::string& previous_session_path) {
    // The cleaned text is for the log; the file itself is written under the path as given.
    const std::string shown_path = SanitizeUtf8(previous_session_path);
    if (!SetAsideLastSession(last_session, previous_session_path)) {
        WriteWarningLog("[Session] the last session could not be set aside in " + shown_path +
                        ": the launch files open over it");
        return false;
    }
    WriteInfoLog("[Session] Previous session (" + LocalMinuteNow() + "), " + std::to_string(EntryCount(last_session)) +
                 " clip(s), set aside in " + shown_path + " and listed first in the recent playlists, before opening " +
                 std::to_string(launch_files) + " launch file(s)");
    return true;
}

}  // namespace

void MarkPreviousSessionDue(std::size_t launch_file_count, const std::string& previous_session_path) {
    // The whole record is replaced, so a second mark before the first is consumed overrides its
    // count and path.
    DueFlag() = {true, launch_file_count, previous_session_path};
}

bool PreviousSessionDue() { return DueFlag().due; }

int32_t TakePreviousSessionDue(bool& flag, std::size_t rows, const std::string& current_playlist_path,
                               const std::string& previous_session_path) {
    // With the flag set, successive calls with 0, 0 and 3 rows answer 0, 0 and then 1 or 2; a
    // further call answers 0, because the flag is spent.
    if (!flag || rows == 0) return 0;
    flag = false;
    // An empty playlist path skips the comparison and falls through to 1. Answer 2 matters because
    // setting the session aside would overwrite the very file the rows came from.
    if (!current_playlist_path.empty() &&
        ComparablePath(current_playlist_path, false) == ComparablePath(previous_session_path, false))
        return 2;
    return 1;
}

int32_t SetPreviousSessionAsideIfDue(const nlohmann::json& last_session, std::size_t rows,
                                     const std::string& current_playlist_path) {
    PreviousSessionFlag& flag = DueFlag();
    if (!flag.due) return 0;
    // The flag is cleared through the reference before anything is written, so the write is
    // attempted once per mark. Answer 1 means it was attempted; whether it worked appears only in
    // the log.
    const int32_t decision = TakePreviousSessionDue(flag.due, rows, current_playlist_path, flag.previous_path);
    if (decision == 1) SetAsideAndLog(last_session, flag.launch_files, flag.previous_path);
    if (decision == 2)
        WriteInfoLog("[Session] the rows come from " + SanitizeUtf8(flag.previous_path) +
                     " itself: it is left as it is");
    return decision;
}

int32_t LaunchOpensLastPlaylist(bool launch_names_files, bool has_last_playlist,
                                const std::vector<std::string>& launch_paths, const std::string& last_playlist_path,
                                bool ignore_case) {
    if (!launch_names_files || !has_last_playlist) return kLaunchLeavesLastPlaylist;
    const std::string wanted = ComparablePath(last_playlist_path, ignore_case);
    for (const std::string& launch_path : launch_paths) {
        if (!launch_path.empty() && ComparablePath(launch_path, ignore_case) == wanted) return kLaunchOpensLastPlaylist;
    }
    return kLaunchSetsLastPlaylistAside;
}

bool SetAsideLastSession(const nlohmann::json& last_session, const std::string& previous_session_path) {
    // The list is touched only after the write succeeds, so a failed write adds no entry. A path
    // already listed moves to the front instead of appearing twice, and the add also saves the
    // lists.
    if (!WriteFileAtomically(previous_session_path, LastSessionAsPlaylistJson(last_session))) return false;
    AddRecentPlaylist(previous_session_path);
    return true;
}

bool MarkLastSessionDueForLaunch(const std::vector<std::string>& launch_files,
                                 const std::string& previous_session_path) {
    // The two true arguments rule out kLaunchLeavesLastPlaylist, so the answer rests on the path
    // comparison alone, with the previous-session file standing as the last playlist. An empty
    // list of launch files matches nothing and is marked due.
    if (LaunchOpensLastPlaylist(true, true, launch_files, previous_session_path, kPathKeysFoldCase) ==
        kLaunchOpensLastPlaylist) {
        WriteInfoLog("[Session] this launch opens " + SanitizeUtf8(previous_session_path) +
                     " itself: it is left as it is, and the last session is not set aside");
        return false;
    }
    MarkPreviousSessionDue(launch_files.size(), previous_session_path);
    return true;
}
