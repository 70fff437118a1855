#pragma once
// Keeping the last session as the previous-session playlist before something
// replaces it, so nothing of it is lost.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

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
