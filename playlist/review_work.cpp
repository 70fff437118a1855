#include "playlist/review_work.h"

#include "playlist/playlist_manager.h"

bool RowHoldsReviewWork(const PlaylistItem& row, const RowDrawingsProbe& has_drawings) {
    if (!row.notes.empty() || row.note_edit_buffer[0] != '\0') return true;
    if (row.status != kStatusPending) return true;
    if (!row.guest_notes.empty() || !row.attachments.empty()) return true;
    return has_drawings && has_drawings(row.path);
}

bool AnyRowHoldsReviewWork(const PlaylistManager& playlist, const RowDrawingsProbe& has_drawings) {
    const uint64_t count = playlist.size();
    for (uint64_t i = 0; i < count; ++i) {
        if (i >= playlist.size()) break;  // rows removed meanwhile on another thread
        if (RowHoldsReviewWork(playlist.CopyItemAt(i), has_drawings)) return true;
    }
    return false;
}
