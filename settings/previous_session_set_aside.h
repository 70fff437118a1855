#pragma once
// Keeping the last session as the previous-session playlist before something
// replaces it, so nothing of it is lost.
#include <cstddef>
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
// present: marks it due to be set aside (see MarkPreviousSessionDue), unless
// one of the launch files is the previous-session file itself (compared as
// absolute, lexically normal paths; letter case counts), which is logged and
// left alone. True when it was marked.
bool MarkLastSessionDueForLaunch(const std::vector<std::string>& launch_files,
                                 const std::string& previous_session_path);

// Launch files are making a new playlist over the last session: it is set
// aside (into `previous_session_path`) as soon as the playlist has rows, so a
// launch whose files all fail keeps the last session as it was.
void MarkPreviousSessionDue(std::size_t launch_file_count, const std::string& previous_session_path);
bool PreviousSessionDue();
// The one-shot decision: 0 not due (the flag is clear or there are no rows
// yet; the flag stays), else the flag is cleared and 2 when the open playlist
// file is the previous-session file itself (paths compare lexically, letter
// case counts), 1 otherwise.
int32_t TakePreviousSessionDue(bool& flag, std::size_t rows, const std::string& current_playlist_path,
                               const std::string& previous_session_path);
// Runs the decision with the process's flag and acts on it, logging either
// way; answers the decision.
int32_t SetPreviousSessionAsideIfDue(const nlohmann::json& last_session, std::size_t rows,
                                     const std::string& current_playlist_path);
