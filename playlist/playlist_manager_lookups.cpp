/*
 * Finds playlist rows by media path and steps from the current row to a neighbour that has one.
 * The member lookups start from path_index_, while PlaylistRowOfPath walks the rows and compares
 * normalized keys. A returned index holds only until rows move, so a caller that acts on it needs
 * RowMutex around both steps.
 */
#include <algorithm>
#include <mutex>

#include "foundation/paths.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"

std::vector<std::string> CopyRowPaths(const PlaylistManager& playlist) {
    std::lock_guard lock(playlist.RowMutex);
    std::vector<std::string> paths;
    paths.reserve(playlist.size());
    for (uint64_t i = 0; i < playlist.size(); ++i) paths.push_back(playlist.at(i).path);
    return paths;
}

int32_t PlaylistManager::FirstRowOfMediaPath(const std::string& path) const {
    std::lock_guard lock(RowMutex);
    return path_index_.Find(rows_, path);
}

// Answers the row count when the path is not found, so a loop starting there ends at once. The
// caller holds RowMutex.
std::size_t PlaylistManager::FirstRowToWalkFor(const std::string& path) const {
    const int32_t first = path_index_.Find(rows_, path);
    return first < 0 ? rows_.size() : static_cast<std::size_t>(first);
}

int32_t PlaylistManager::FirstUnprobedRowOf(const std::string& path) const {
    std::lock_guard lock(RowMutex);
    // The first row of the path may already have a duration or be marked missing, so later
    // duplicates are checked too.
    for (std::size_t index = FirstRowToWalkFor(path); index < rows_.size(); ++index) {
        const PlaylistItem& row = rows_[index];
        if (row.path == path && row.duration == 0 && !row.media_missing) return static_cast<int32_t>(index);
    }
    return -1;
}

int32_t PlaylistRowOfPath(const PlaylistManager& playlist, const std::string& path) {
    if (path.empty()) return -1;
    const std::string wanted = NormalizePathKey(path);
    std::lock_guard lock(playlist.RowMutex);
    for (uint64_t i = 0; i < playlist.size(); ++i) {
        if (NormalizePathKey(playlist.at(i).path) == wanted) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t PlaylistRowOfPath(const std::string& path) { return PlaylistRowOfPath(Playlist(), path); }

int32_t NeighbourPlaylistIndex(const PlaylistManager& playlist, int32_t step, bool wrap) {
    // Read in place: a still picture's frame step asks this every tick.
    std::lock_guard lock(playlist.RowMutex);
    const std::vector<PlaylistItem>& rows = playlist.rows();
    const int64_t n = static_cast<int64_t>(rows.size());
    if (n == 0 || step == 0) return -1;
    const int64_t current = CurrentRowIndex();
    for (int64_t i = 1; i <= n; ++i) {
        int64_t candidate = step > 0 ? current + i : current - i;
        if (wrap) {
            // The remainder of a negative number is negative or zero, hence the added n: with 5
            // rows, stepping back from row 0 gives -1, then (5 - 1) % 5 = 4. Only the sign of step
            // matters.
            candidate = (n + candidate % n) % n;
        } else if (candidate < 0 || candidate >= n) {
            return -1;
        }
        if (candidate == current) return -1;  // came round to the current row
        if (!rows[static_cast<size_t>(candidate)].path.empty()) return static_cast<int32_t>(candidate);
    }
    return -1;
}

int32_t NeighbourPlaylistIndex(int32_t step, bool wrap) { return NeighbourPlaylistIndex(Playlist(), step, wrap); }
