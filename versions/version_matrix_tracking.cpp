/*
 * Copies the version's row out under the matrix lock, then searches the playlist by path under the
 * playlist's lock.
 */
#include "versions/version_matrix_tracking.h"

#include <mutex>
#include <optional>

#include "model/tracking_metadata_json.h"
#include "playlist/playlist_manager.h"
#include "versions/version_matrix.h"

void FillRowTrackingFromVersionMatrix(const std::string& version_id) {
    // Held by value because a pointer into the matrix must not be used once its lock is released.
    std::optional<VersionRow> item;
    {
        std::lock_guard lock(VersionMatrixMutex());
        if (const MatchedShot* version = FindInVersionMatrix(TheVersionMatrix(), version_id)) item = version->item;
    }
    if (!item || item->path.empty() || !TrackingHasAny(item->x_tracking())) return;
    PlaylistManager& rows = Playlist();
    std::lock_guard lock(rows.RowMutex);
    for (uint64_t row = 0; row < rows.size(); ++row) {
        PlaylistItem& candidate = rows.at(row);
        if (candidate.path != item->path) continue;
        if (!TrackingHasAny(candidate.x_tracking)) candidate.x_tracking = item->x_tracking();
        // The search ends at the first matching row, even if nothing was copied.
        return;
    }
}
