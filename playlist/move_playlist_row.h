#pragma once
// Reordering the playlist by dragging a row: the move and the current row kept
// on the same media. Main thread.
#include <cstdint>
#include <functional>

class PlaylistManager;

// What a row move needs from above the playlist, installed at start. It may
// be empty: that step is skipped.
struct RowOrderHooks {
    // Drops the interface's active item and any text being edited.
    std::function<void()> drop_active_item;
};

void SetRowOrderHooks(RowOrderHooks hooks);

// The index the row takes when row `source` is dropped at insert position
// `position` (0..count, counted before the move); -1 when nothing moves: either
// index is out of range, or the position is the row's own place (source or
// source + 1).
int32_t RowMoveTarget(int32_t source, int32_t position, int32_t count);

// Moves the row (PlaylistManager::Move, which autosaves) and keeps the
// current row on the media it showed.
void MovePlaylistRow(int32_t source, int32_t position);
void MovePlaylistRow(PlaylistManager& playlist, int32_t source, int32_t position, const RowOrderHooks& hooks);
