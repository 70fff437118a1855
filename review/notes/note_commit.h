#pragma once
// Carrying what a note editor typed into its row: the note text, the passage
// that follows it, the change marks and the autosave.
#include <cstdint>

#include "review/notes/note_texts.h"

class PlaylistManager;

// Starts following the row's note for its passage; nothing out of range.
void SetNoteEditTarget(PlaylistManager& playlist, int32_t row);

// Commits the row's edit buffer to its note, updates the passage, marks the
// playlist changed and autosaves. With `edited_whole` the editor changed the
// note itself (a note longer than the buffer): the buffer is cut from it
// again instead. False when nothing changed or the row is out of range.
bool SyncNoteRangeWithText(PlaylistManager& playlist, int32_t row, const NoteTimelineFacts& timeline,
                           bool edited_whole = false);
