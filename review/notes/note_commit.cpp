/*
 * Moves typed text from a playlist item's edit buffer into its note and keeps the note's passage
 * in step. SetNoteEditTarget resets the shared edit memory to a row, and SyncNoteRangeWithText
 * later works out the passage with that memory. Both hold RowMutex while they touch the row.
 */
#include "review/notes/note_commit.h"

#include <mutex>
#include <string>

#include "model/playlist_item_note.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"

namespace {

bool RowInPlaylist(const PlaylistManager& playlist, int32_t row) {
    return row >= 0 && static_cast<uint64_t>(row) < playlist.size();
}

NotePassage PassageOf(const PlaylistItem& item) { return NotePassage{item.note_in, item.note_out}; }

void SetPassage(PlaylistItem& item, const NotePassage& passage) {
    item.note_in = passage.first;
    item.note_out = passage.last;
}

// A note longer than the buffer is edited whole in `notes`; the buffer only
// follows it. Emptying it is the one edit that drops the passage.
void SyncWholeNote(PlaylistItem& item) {
    SetNoteEditBuffer(item, item.notes);
    if (item.notes.empty()) SetPassage(item, NotePassage{});
}

}  // namespace

void SetNoteEditTarget(PlaylistManager& playlist, int32_t row) {
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    if (!RowInPlaylist(playlist, row)) return;
    const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
    ResetNoteEditMemory(TheNoteEditMemory(), row, item.notes, PassageOf(item));
}

bool SyncNoteRangeWithText(PlaylistManager& playlist, int32_t row, const NoteTimelineFacts& timeline,
                           bool edited_whole) {
    {
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        if (!RowInPlaylist(playlist, row)) return false;
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        if (edited_whole) {
            SyncWholeNote(item);
        } else {
            std::string typed = NoteEditBufferText(item);
            if (typed == item.notes) return false;
            // The passage is worked out before the note is overwritten, because NoteRangeForText
            // compares the old text with the typed one.
            SetPassage(item, NoteRangeForText(TheNoteEditMemory(), row, item.notes, PassageOf(item), typed, timeline));
            item.notes = std::move(typed);
        }
    }
    // The braces above have released this function's row lock, so marking and saving do not run
    // under it.
    PlaylistUnsavedChanges().MarkAll();
    playlist.AutoSave();
    return true;
}
