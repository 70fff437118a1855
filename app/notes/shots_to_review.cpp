/*
 * Keeps the "To review" switch and searches forward from the current row for the next shot. The
 * row lock is held from reading the current row to the answer, so both refer to the same list.
 */
#include "app/notes/shots_to_review.h"

#include <mutex>

#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "settings/interface_state_level.h"
#include "ui/essential/essential_shots_view.h"

bool& ToReviewFilter() {
    static bool on = false;  // lives for the process, never saved
    DOVRANE_MAIN_THREAD_STATIC(on);
    return on;
}

int32_t NextShotRow() {
    PlaylistManager& playlist = Playlist();
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    const int32_t current = CurrentRowIndex();
    if (current < 0) return -1;
    const bool filtered = InterfaceLevel() == kInterfaceEssential && ToReviewFilter();
    // With the filter on and row 2 current, a row 3 without media and an approved row 4 are passed
    // over, and a pending row 5 is returned.
    for (uint64_t row = static_cast<uint64_t>(current) + 1; row < playlist.size(); ++row) {
        const PlaylistItem& item = playlist.at(row);
        if (item.path.empty()) continue;
        if (filtered && !ShotStillToReview(item.status)) continue;
        return static_cast<int32_t>(row);
    }
    return -1;
}
