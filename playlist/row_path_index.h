#pragma once
// The first row of each media path (a row's own path or its Flash source),
// kept beside the rows so that a long playlist's background walks find a row
// without reading every row. Built on the first look-up after rows were
// moved or removed, and taking in the rows appended since; the owner holds
// the rows' mutex around every call.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/playlist_item.h"

class RowPathIndex {
public:
    // The first row whose path or Flash source is `path`; -1 for an empty
    // path or none. A hit is checked against its row, and a path no entry
    // knows is looked for row by row, so a row whose path was changed in
    // place is still found (the index is then built again).
    int32_t Find(const std::vector<PlaylistItem>& rows, const std::string& path);
    // Rows were moved, removed or put in: the next look-up builds again.
    void Forget() { built_ = false; }

private:
    void Build(const std::vector<PlaylistItem>& rows);

    std::unordered_map<std::string, int32_t> first_row_;
    std::size_t built_rows_ = 0;
    bool built_ = false;
};
