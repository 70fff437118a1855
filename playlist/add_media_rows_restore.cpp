/*
 * Puts restored frame-rate choices back on their rows, one path at a time. Each call settles the
 * entries whose path has left the pending-probe map and keeps the rest for a later call, so it has
 * to be called again until the list is empty.
 */
#include "playlist/add_media_rows_restore.h"

#include <mutex>
#include <string>

#include "playback/playlist_rows/playlist_access.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_load_probe.h"
#include "settings/last_session_restore.h"

void ApplyRestoredFrameRates(const std::function<void(int32_t target_fps_idx, float custom_fps)>& set_current_choice) {
    auto& restored = RestoredFrameRates();
    if (restored.empty()) return;
    PlaylistManager& playlist = Playlist();
    const PendingProbeMap& pending = PendingClipProbes();
    for (auto entry = restored.begin(); entry != restored.end();) {
        const std::string& path = entry->first;
        if (pending.Contains(path)) {
            ++entry;
            continue;
        }
        const RestoredFrameRate choice = entry->second;
        const int32_t row = IndexOfMediaPath(playlist, path);
        if (row >= 0) {
            {
                std::lock_guard lock(playlist.RowMutex);
                PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
                item.target_fps_idx = choice.target_fps_idx;
                item.custom_fps = choice.custom_fps;
                BumpPlaylistGeneration(playlist);
            }
            // Runs after the lock's scope has closed, so the callback is not entered with this
            // function's hold on RowMutex.
            if (row == CurrentRowIndex() && set_current_choice) {
                set_current_choice(choice.target_fps_idx, choice.custom_fps);
            }
        }
        // Erased even when no row was found; erase returns the next entry, which advances the
        // loop.
        entry = restored.erase(entry);
    }
}
