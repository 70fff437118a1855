/*
 * Carries a finished search into the playlist, then walks the entries that changed so the version
 * board, the row requests and the picture on screen follow, and ends with one sentence for both
 * the log and the caller.
 */
#include "playlist/relink_take_back.h"

#include <mutex>
#include <vector>

#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "playlist/relink_texts.h"

std::string TakeBackRelinkJob(PlaylistManager& playlist, const RelinkMediaUi::Job& job,
                              const RelinkTakeBackHooks& hooks) {
    // Copied before ApplyRelinks gives the rows their new paths, because the version board finds
    // its entries by the old ones.
    const std::vector<std::string> old_paths = CopyRowPaths(playlist);
    const std::vector<int32_t> applied = playlist.ApplyRelinks(job.results);

    for (const int32_t index : applied) {
        if (index < 0) continue;  // kept notes that moved: no row to refresh
        const PlaylistItem row = playlist.CopyItemAt(static_cast<uint64_t>(index));
        if (static_cast<size_t>(index) < old_paths.size() && hooks.follow_version_board)
            hooks.follow_version_board(old_paths[static_cast<size_t>(index)], row);
        if (hooks.queue_row_path_request && !row.path.empty()) hooks.queue_row_path_request(index, row);
        if (index == hooks.current_row && hooks.load_row) hooks.load_row(index);
    }
    // Kept notes count here too: a job that moved only those has no row to refresh but still
    // something to save.
    if (!applied.empty()) PlaylistUnsavedChanges().MarkAll();

    const std::string message = RelinkResultText(static_cast<int64_t>(applied.size()), job.total);
    const std::string line = "[Relink] " + message;
    if (hooks.log) {
        hooks.log(line);
    } else {
        WriteInfoLog(line);
    }
    return message;
}
