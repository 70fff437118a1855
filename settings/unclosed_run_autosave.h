#pragma once
// A run killed or crashed leaves its latest playlist only in "autosave.qjl";
// its settings file still holds the last session of an earlier close. The
// next start keeps that autosave before its first change rewrites it.
#include <string>

#include <nlohmann/json_fwd.hpp>

// True when the rows of the autosave document carry review work (paths,
// notes, drawings, in and out points, statuses) that the last session's
// entries lack or hold otherwise; false for a document without rows.
bool AutosaveHoldsWorkBeyond(const nlohmann::json& autosave, const nlohmann::json& last_session);

// The last-session object made of a playlist document: its rows as entries,
// "current_idx" as "current_index", its kept notes and framing guides.
nlohmann::json LastSessionOfPlaylistDocument(const nlohmann::json& document, int64_t saved_at);

// Reads the autosave at `autosave_path`; when it holds work beyond the last
// session, writes it whole to `previous_session_path`, lists that file first
// among the recent playlists, makes it the last session (offered or restored
// as the start decides) and logs it. A missing or unreadable autosave, or
// one the last session already covers, changes nothing. True when kept.
bool KeepAutosaveOfUnclosedRun(const std::string& autosave_path, const std::string& previous_session_path);
