#pragma once
// The playlist's clips as the decode paths and the caches ask about them:
// each row's path key with the first frame of its sequence scan, whether a
// path is the movie on track A or some row's clip, and the row that holds a
// path. Path keys keep their letter case (NormalizePathKey).
#include <cstdint>
#include <string>
#include <vector>

struct PlaylistClipPath {
    std::string key;               // the row's path, NormalizePathKey
    std::string first_frame_file;  // the first file its sequence scan found, same form; "" when none
};

// One pair per playlist row, in row order: the rows are copied under the
// playlist's lock, then the sequence scans are read (never both locks at once).
// A row without a path gives an empty pair.
std::vector<PlaylistClipPath> CollectPlaylistClipPaths();

// True when `path` (as a frame key) is the movie track A shows or the path of
// some playlist row; false for an empty path. Takes the track path lock, then
// the playlist's, never both. Also the RAM cache's "is this clip still wanted".
bool IsClipOnScreenOrListed(const std::string& path);

// Remembers the last answer of RowOfPathCached.
struct RowOfPathMemo {
    bool valid = false;
    std::string path;
    int32_t row_count = 0;
    int32_t row = -1;
    std::string row_path;  // the path of the row found; checked before the answer is reused
};

// The first row whose path is exactly `path`, or -1. The memo answers again
// while the path and the row count are the same and the row found still
// holds the path.
int32_t RowOfPathCached(RowOfPathMemo& memo, const std::string& path, int32_t row_count);
