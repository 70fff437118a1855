#include "settings/previous_session_set_aside.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "platform/path_rules.h"
#include "settings/atomic_write.h"
#include "settings/previous_session.h"
#include "settings/recent_lists.h"

namespace {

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

std::size_t EntryCount(const nlohmann::json& document) {
    const auto playlist = document.find("playlist");
    return playlist != document.end() && playlist->is_array() ? playlist->size() : 0;
}

}  // namespace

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
    if (!WriteFileAtomically(previous_session_path, LastSessionAsPlaylistJson(last_session))) return false;
    AddRecentPlaylist(previous_session_path);
    return true;
}

bool SetAsideLastSessionForLaunch(const nlohmann::json& last_session,
                                  const std::vector<std::string>& launch_files,
                                  const std::string& previous_session_path) {
    const std::string shown_path = SanitizeUtf8(previous_session_path);
    if (LaunchOpensLastPlaylist(true, true, launch_files, previous_session_path, kPathKeysFoldCase) ==
        kLaunchOpensLastPlaylist) {
        WriteDebugLog("[Session] this launch opens " + shown_path +
                      " itself: it is left as it is, and the last session is not set aside");
        return false;
    }
    if (!SetAsideLastSession(last_session, previous_session_path)) {
        WriteDebugLog("[Session] the last session could not be set aside in " + shown_path +
                      ": the launch files open over it");
        return false;
    }
    WriteDebugLog("[Session] Previous session (" + LocalMinuteNow() + "), " +
                  std::to_string(EntryCount(last_session)) +
                  " clip(s), set aside in " + shown_path +
                  " and listed first in the recent playlists, before opening " +
                  std::to_string(launch_files.size()) + " launch file(s)");
    return true;
}
