#pragma once
// Keeping the last session as the previous-session playlist before something
// replaces it, so nothing of it is lost.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// What a launch does with the last session's playlist.
inline constexpr int32_t kLaunchLeavesLastPlaylist = 0;     // no launch files, or no last playlist
inline constexpr int32_t kLaunchSetsLastPlaylistAside = 1;  // the launch files open over it
inline constexpr int32_t kLaunchOpensLastPlaylist = 2;      // a launch file is that very playlist
// Paths compare as absolute, lexically normal paths; letter case counts
// unless `ignore_case`.
int32_t LaunchOpensLastPlaylist(bool launch_names_files, bool has_last_playlist,
                                const std::vector<std::string>& launch_paths, const std::string& last_playlist_path,
                                bool ignore_case);

// Writes the last session's playlist document to `previous_session_path`
// (atomically) and, when that worked, lists the file first among the recent
// playlists. True when the file was written.
bool SetAsideLastSession(const nlohmann::json& last_session, const std::string& previous_session_path);

// Launch files are about to make a new playlist while a last session is
// present: sets it aside and logs it, unless one of the launch files is the
// previous-session file itself (compared as absolute, lexically normal paths;
// letter case counts), which is left alone. True when it was set aside.
bool SetAsideLastSessionForLaunch(const nlohmann::json& last_session,
                                  const std::vector<std::string>& launch_files,
                                  const std::string& previous_session_path);
