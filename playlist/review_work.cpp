/*
 * Answers whether rows, or a whole playlist, hold work that clearing would lose. Both playlist
 * scans stop at the first hit and share one row test; the row-only scan adds guest notes and
 * attachments, the other adds the notes kept for removed rows.
 */
#include "playlist/review_work.h"

#include <algorithm>
#include <mutex>

#include "playlist/playlist_manager.h"

namespace {

// A frame entry whose strokes are all gone does not count as drawn.
template <typename Frames>
bool AnyFrameDrawn(const Frames& frames) {
    return std::any_of(frames.begin(), frames.end(), [](const auto& frame) { return !frame.second.strokes.empty(); });
}

bool RowHoldsNotesOrDrawings(const PlaylistItem& row) {
    // A first character in the edit buffer is enough, even a space.
    return row.status != kStatusPending || !row.notes.empty() || row.note_edit_buffer[0] != '\0' ||
           AnyFrameDrawn(row.annotations);
}

}  // namespace

bool RowHoldsReviewWork(const PlaylistItem& row) {
    return RowHoldsNotesOrDrawings(row) || !row.guest_notes.empty() || !row.attachments.empty();
}

// The rows are read in place under their lock: a copy would take each row's
// kept pictures too.
bool AnyRowHoldsReviewWork(const PlaylistManager& playlist) {
    // Covers size() and the reads by index, so the row count cannot change between them.
    std::lock_guard lock(playlist.RowMutex);
    for (uint64_t i = 0; i < playlist.size(); ++i)
        if (RowHoldsReviewWork(playlist.at(i))) return true;
    return false;
}

bool PlaylistHoldsReviewWork(PlaylistManager& playlist) {
    std::lock_guard lock(playlist.RowMutex);
    for (uint64_t i = 0; i < playlist.size(); ++i)
        if (RowHoldsNotesOrDrawings(playlist.at(i))) return true;
    return std::any_of(playlist.kept_notes.begin(), playlist.kept_notes.end(), [](const auto& entry) {
        return !entry.second.text.empty() || AnyFrameDrawn(entry.second.drawings);
    });
}
