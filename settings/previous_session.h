#pragma once
// The previous-session playlist "previous_session.qjl" in the profile folder:
// a last session displaced by a launch's own files, kept as an ordinary
// playlist the user can open.
#include <ctime>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

// The file's path, worked out on the first call and kept for the process (a
// later change of the profile folder does not move it).
std::string PreviousSessionPlaylistPath();
// The same for a given profile folder, with "/" between them.
std::string PreviousSessionPlaylistPathIn(const std::string& profile_folder);

// The playlist document of the last-session object: `current_idx` (its
// `current_index` when an integer, else -1), `playlist` (its array, else
// empty), `clip_annotations` when it holds something, and `framing_guides`
// when it is an object.
nlohmann::json LastSessionAsPlaylistJson(const nlohmann::json& last_session);

// The label of a recent-playlists entry: "Previous session (YYYY-MM-DD HH:MM)"
// (or without a usable time "Previous session") when the entry is the
// previous-session file, otherwise the entry's file name. With
// `windows_rules` "\" also separates and letter case is ignored.
std::string PreviousSessionLabel(const std::string& playlist_path, const std::string& previous_session_path,
                                 const std::optional<std::tm>& written_at, bool windows_rules);
