/*
 * Checks row indexes against the live playlist and looks up the start frame of the row on screen.
 */
#include "app/shared_state/playlist_rows.h"

#include <mutex>

#include "playback/playlist_rows/playlist_access.h"
#include "playback/playlist_rows/row_start_frame.h"
#include "playlist/playlist_manager.h"

bool IsPlaylistRow(int32_t row) { return row >= 0 && static_cast<uint64_t>(row) < Playlist().size(); }

int32_t CurrentRowStartFrame() {
    const int32_t row = CurrentRowOnScreen();
    PlaylistManager& playlist = Playlist();
    // The lock spans the size check and the read, so the row found valid is the one read.
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return kNoStartFrame;
    return playlist.at(static_cast<uint64_t>(row)).start_frame;
}
