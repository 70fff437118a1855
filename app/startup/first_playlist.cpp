#include "app/startup/first_playlist.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/launch/launch_file_groups.h"
#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "media/kinds/media_kinds.h"
#include "platform/path_rules.h"
#include "media/readers/file_kind_helpers.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/add_media_rows_hooks.h"
#include "playlist/add_media_rows_probe.h"
#include "playlist/open_playlist_file.h"
#include "playlist/picture_facts.h"
#include "playlist/row_load_probe.h"
#include "playlist/playlist_manager.h"
#include "maintenance/launch_handoff.h"
#include "settings/last_session_object.h"
#include "settings/last_session_restore_labels.h"
#include "settings/previous_session.h"
#include "settings/previous_session_set_aside.h"
#include "playlist/current_playlist_file.h"
#include "settings/recent_lists.h"

namespace {

// A launch file's row is probed on the probe thread, so a file that is slow
// to open never holds the start; Flash files are rendered as they are added.
// A movie measured while the window was made gets its facts at once, so the
// switch to its row starts the film thread without waiting for a probe.
void AddLaunchMedia(PlaylistManager& playlist, const std::string& path) {
    if (IsSwfPath(path)) {
        playlist.AddMedia(path, true);
        return;
    }
    const std::string key = NormalizePathKey(path);
    const int32_t row = AppendUnprobedRow(playlist, key);
    if (const std::optional<ClipProbeFacts> facts = TakeMovieFactsMeasuredAhead(key)) {
        PendingClipProbes().Erase(key);
        playlist.ApplyClipProbeResult(static_cast<uint64_t>(row), key, *facts, true);
        return;
    }
    RequestClipProbe(row);
}

bool PathExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(path), error);
}

// One notice for all of them: the notice shows one text at a time, and
// one per file would leave only the last in sight.
void ReportMissing(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    std::string listed;
    for (const std::string& path : paths) {
        WriteWarningLog("[Startup] launch file not found: " + path);
        listed += (listed.empty() ? "" : ", ") + path;
    }
    ShowPlaylistNotice(paths.size() == 1 ? "The file given on the command line does not exist: " + listed
                                         : "The files given on the command line do not exist: " + listed);
}

// The first playlist file of the launch becomes the playlist and its file,
// so a save goes back to it; later ones add their rows.
bool OpenPlaylistOrEditFile(const PlaylistManager& playlist, const std::string& path) {
    const OpenPlaylistFileResult opened = OpenPlaylistFile(path, !playlist.empty());
    if (opened.ok) return true;
    WriteWarningLog("[Startup] " + opened.error);
    ShowPlaylistNotice(opened.error);
    return false;
}

bool IsFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::path(path), error);
}

void OpenLaunchFolder(const FirstPlaylistInputs& inputs, const std::string& path, FirstPlaylistResult& result) {
    if (inputs.drop_folder) {
        inputs.drop_folder(path);
        return;
    }
    result.refused.push_back(path);
    const std::string reason = "Folders given on the command line cannot be opened in this build: ";
    WriteWarningLog("[Startup] " + reason + path);
    ShowPlaylistNotice(reason + path + ". Give the files themselves instead.");
}

std::string WorkingFolder(const FirstPlaylistInputs& inputs) {
    if (!inputs.working_folder.empty()) return inputs.working_folder;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.string();
}

// The launch replaces the last session: it is kept as the previous-session
// playlist once the launch files gave rows, unless the launch opens that very file.
void MarkSetAsideForLaunch(const FirstPlaylistInputs& inputs, const std::vector<std::string>& absolute_paths) {
    const std::string previous =
        inputs.previous_session_path.empty() ? PreviousSessionPlaylistPath() : inputs.previous_session_path;
    MarkLastSessionDueForLaunch(absolute_paths, previous);
}

void OpenLaunchFiles(PlaylistManager& playlist, const FirstPlaylistInputs& inputs, bool has_last_session,
                     FirstPlaylistResult& result) {
    const std::vector<std::string> absolute = AbsoluteLaunchPaths(inputs.launch_files, WorkingFolder(inputs));
    if (has_last_session) MarkSetAsideForLaunch(inputs, absolute);
    result.opened_paths = GroupFilesIntoSequences(absolute);
    for (const std::string& path : result.opened_paths) {
        if (IsFolder(path)) {
            OpenLaunchFolder(inputs, path, result);
        } else if (!PathExists(path)) {
            result.missing.push_back(path);
        } else if (IsPlaylistOrEditFile(path)) {
            if (!OpenPlaylistOrEditFile(playlist, path)) result.refused.push_back(path);
        } else {
            AddRecentMedia(path);
            AddLaunchMedia(playlist, path);
        }
    }
    ReportMissing(result.missing);
    // Without rows yet the last session waits: a later tick or save sets it aside.
    result.last_session_set_aside =
        SetPreviousSessionAsideIfDue(LastSessionObject(), playlist.size(), CurrentPlaylistFile()) == 1;
    if (!playlist.empty() && inputs.load_row) {
        inputs.load_row(0);
        result.first_row_loaded = true;
    }
    WriteInfoLog("[Session] " + std::to_string(inputs.launch_files.size()) +
                 " file(s) on the command line: a new playlist, the last session is neither restored nor offered");
}

}  // namespace

StartupOpen ChooseStartupOpen(bool has_launch_files, bool has_last_session, bool reopened_after_update,
                              int32_t startup_behavior) {
    if (has_launch_files) return StartupOpen::LaunchFiles;
    if (!has_last_session) return StartupOpen::Nothing;
    if (reopened_after_update) return StartupOpen::Restore;
    if (startup_behavior == 2) return StartupOpen::Nothing;
    return StartupOpen::OfferReopen;
}

bool HasLastSessionPlaylist() {
    const nlohmann::json& session = LastSessionObject();
    if (!session.is_object()) return false;
    const auto playlist = session.find("playlist");
    return playlist != session.end() && playlist->is_array() && !playlist->empty();
}

std::vector<std::string> LastSessionPlaylistPaths() {
    std::vector<std::string> paths;
    if (!HasLastSessionPlaylist()) return paths;
    for (const nlohmann::json& entry : LastSessionObject()["playlist"]) {
        if (!entry.is_object()) continue;
        const auto path = entry.find("path");
        if (path != entry.end() && path->is_string()) paths.push_back(path->get<std::string>());
    }
    return paths;
}

RestoreOffer PrepareRestoreOffer() {
    RestoreOffer offer;
    offer.shot_count = static_cast<int32_t>(LastSessionPlaylistPaths().size());
    offer.closed_label = LastSessionClosedLabel(LastSessionObject());
    offer.summary = ResumeSummary(LastSessionObject(), offer.closed_label, true);
    return offer;
}

FirstPlaylistResult OpenFirstPlaylist(PlaylistManager& playlist, const FirstPlaylistInputs& inputs) {
    FirstPlaylistResult result;
    const bool has_last_session = !inputs.singleshot_child && HasLastSessionPlaylist();
    result.choice = ChooseStartupOpen(!inputs.launch_files.empty(), has_last_session, inputs.reopened_after_update,
                                      inputs.startup_behavior);
    switch (result.choice) {
        case StartupOpen::LaunchFiles: OpenLaunchFiles(playlist, inputs, has_last_session, result); break;
        case StartupOpen::Restore: result.restore_pending = true; break;
        case StartupOpen::OfferReopen:
            result.restore_offer_pending = true;
            result.restore_offer = PrepareRestoreOffer();
            break;
        case StartupOpen::Nothing: break;
    }
    return result;
}

void MeasureFirstLaunchMovieAhead(const std::vector<std::string>& launch_files) {
    if (launch_files.empty()) return;
    const std::vector<std::string> absolute = AbsoluteLaunchPaths({launch_files.front()}, WorkingFolder({}));
    if (absolute.empty() || !IsMovieFileName(absolute.front())) return;
    // The key the row is added under, so its probe asks for this very path.
    MeasureMovieAhead(NormalizePathKey(absolute.front()));
}
