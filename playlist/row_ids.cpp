/*
 * Fills both lists of RowIds in one walk down the playlist, so a row's id depends only on its path
 * and on how many rows above it share that path.
 */
#include "playlist/row_ids.h"

#include <unordered_map>

#include "model/change_fingerprints.h"
#include "playlist/playlist_manager.h"

void BuildRowIds(RowIds& row_ids, const PlaylistManager& playlist) {
    const uint64_t count = playlist.size();
    row_ids.ids.assign(count, std::string());
    row_ids.ordinals.assign(count, -1);
    std::unordered_map<std::string, int32_t> seen;  // rows so far per path
    int32_t with_path = 0;
    for (uint64_t row = 0; row < count; ++row) {
        const std::string path = playlist.at(row).path;
        if (path.empty()) continue;
        row_ids.ordinals[row] = with_path++;
        // Zero for a path's first row: "a.mov" on rows 0 and 3 gives the keys "a.mov" and
        // "a.mov#1".
        const int32_t earlier = seen[path]++;
        const std::string key = earlier == 0 ? path : path + "#" + std::to_string(earlier);
        row_ids.ids[row] = "h-" + FingerprintHex(FingerprintFeedText(kChangeFingerprintSeed, key));
    }
}
