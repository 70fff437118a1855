#pragma once
// The document the playlist manager saves for a parsed document record, with
// no media read: the record's rows as they are, its kept notes and its own
// settings placed in a manager as a load leaves them, then written by the
// manager as a save writes it. The unit tests and the fuzz target check the
// writer through it, so they see the same bytes a saved file holds.
#include <nlohmann/json.hpp>

#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_document.h"
#include "playlist/playlist_manager.h"

namespace testsupport {

inline nlohmann::json SavedPlaylistJson(const PlaylistDocument& document) {
    PlaylistManager playlist;
    playlist.autosave_path.clear();  // never over the autosave of a real profile
    SetCurrentRowIndex(-1);
    playlist.TakeDocumentSettings(document);
    for (const PlaylistDocumentRow& row : document.rows) {
        PlaylistItem item = row.item;
        item.document_unknown_keys = row.unknown_keys;
        playlist.AppendRowAsIs(item);
    }
    playlist.kept_notes = document.kept_notes;
    for (const auto& [key, members] : document.kept_notes_unknown_keys) playlist.kept_notes_unknown_keys[key] = members;
    return playlist.ToJson();
}

}  // namespace testsupport
