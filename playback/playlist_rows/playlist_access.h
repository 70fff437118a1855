#pragma once
// What the playback floor reads of the playlist beyond the rows' paths (those
// come from the decode floor's clip-list readers, media/decode/tracks/clip_list_hooks.h,
// which the playlist manager installs at start). The current row index is kept
// here, at the lowest floor that reads it: row loading sets it, and the code
// that clears or removes rows.
#include <cstdint>
#include <functional>
#include <string>

#include "media/decode/tracks/clip_list_hooks.h"
#include "model/note_passage.h"

struct PlaylistAccessHooks {
    // A row's note passage, read under the playlist lock; (-1, -1) out of range.
    std::function<NotePassage(int32_t row)> row_note_passage;
};

void SetPlaylistAccessHooks(PlaylistAccessHooks hooks);

// The row loaded on track A; -1 for none. Main thread.
int32_t CurrentRowIndex();
void SetCurrentRowIndex(int32_t row);

// The current row when it lies in 0 .. row count - 1, else -1.
int32_t CurrentRowOnScreen();

// The current row's media path; empty when no row is on screen.
std::string CurrentRowMediaPath();

// The current row's note passage; (-1, -1) when no row is on screen.
NotePassage CurrentRowNotePassage();
