/*
 * Tests a row index against the playlist's size at call time.
 */
#include "app/shared/playlist_rows.h"

#include "playlist/playlist_manager.h"

bool IsPlaylistRow(int32_t row) { return row >= 0 && static_cast<uint64_t>(row) < Playlist().size(); }
