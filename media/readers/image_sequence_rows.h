#pragma once
// Finding the playlist row of an image sequence. The playlist lives on a
// higher floor, so it installs what the look-up reads at start.
#include <cstdint>
#include <functional>
#include <string>

struct SequenceRowHooks {
    // The number of playlist rows now (PlaylistManager::size).
    std::function<int32_t()> row_count;
    // A row's media path; empty when the row has none or lies out of range
    // (the playlist may change between two calls).
    std::function<std::string(int32_t row)> row_path;
};

void SetSequenceRowHooks(SequenceRowHooks hooks);

// The first row whose path has the same sequence key as `path`; -1 when none
// (or before the playlist installed its hooks). Rows without a path are skipped.
int32_t FindRowOfSequence(const std::string& path);
