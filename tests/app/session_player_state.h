#pragma once
// The player's own records that session messages change, read back by the
// session tests: the playlist's rows, the rows marked changed and the notices.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/toasts.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"

namespace testsupport {

// Empties the player's playlist and fills it with a row per path; no row is
// current. The changed rows and the notices start empty too.
inline void FillPlayerPlaylist(const std::vector<std::string>& paths) {
    Playlist().clear();
    for (const std::string& path : paths) {
        PlaylistItem row;
        row.path = path;
        Playlist().AppendRowAsIs(row);
    }
    SetCurrentRowIndex(-1);
    PlaylistUnsavedChanges() = UnsavedChanges{};
    Toasts().RemoveExpired(1e300);
}

// The rows marked changed since the last call, in the order marked.
inline std::vector<uint64_t> TakeChangedRows() {
    std::vector<uint64_t> rows = PlaylistUnsavedChanges().list_a;
    PlaylistUnsavedChanges() = UnsavedChanges{};
    return rows;
}

// The notices raised since the last call, oldest first.
inline std::vector<std::string> TakeToastTexts() {
    std::vector<std::string> texts;
    for (const ToastEntry& entry : Toasts().Entries()) texts.push_back(entry.text);
    Toasts().RemoveExpired(1e300);
    return texts;
}

}  // namespace testsupport
