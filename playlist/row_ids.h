#pragma once
// Stable text ids of the playlist's rows for a review session's peers and its
// guests' web page: the same media on several rows still gives each row its
// own id, and an id does not move when rows elsewhere change.
#include <cstdint>
#include <string>
#include <vector>

class PlaylistManager;

struct RowIds {
    std::vector<std::string> ids;    // one a row; "" for a row without a path
    std::vector<int32_t> ordinals;   // a row's place among the rows with a path; -1 without
};

// "h-" + 16 lower-case hex digits of the 64-bit FNV-1a hash of the row's key:
// its path for the path's first row, path + "#" + n for its (n + 1)-th.
// Main thread; reads the rows through the manager's locking accessors.
void BuildRowIds(RowIds& row_ids, const PlaylistManager& playlist);
