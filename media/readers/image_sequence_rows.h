#pragma once
// Finding the playlist row of an image sequence, and whether the decoder
// hand-over slot holds a clip. The playlist and the main loop helpers live on
// higher floors, so they install what these look-ups read at start.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct SequenceRowHooks {
    // The number of playlist rows now (PlaylistManager::size).
    std::function<int32_t()> row_count;
    // A row's media path; empty when the row has none or lies out of range
    // (the playlist may change between two calls).
    std::function<std::string(int32_t row)> row_path;
    // The key of the decoder hand-over slot while it holds an object, read
    // under the slot's mutex; nullopt while it is empty.
    std::function<std::optional<std::string>()> hand_over_key;
};

void SetSequenceRowHooks(SequenceRowHooks hooks);

// The first row whose path has the same sequence key as `path`; -1 when none
// (or before the playlist installed its hooks). Rows without a path are skipped.
int32_t FindRowOfSequence(const std::string& path);

// A one-entry memo in front of FindRowOfSequence, for callers that ask every frame.
struct SequenceRowMemo {
    bool valid = false;
    std::string path;         // the path last asked for
    int32_t row_count = 0;    // the row count it was asked with
    int32_t result = -1;      // the row found, -1 for none
    std::string row_path;     // the path of the row found; empty when none
    uint64_t recomputations = 0;
};

// The memo's answer when the same path is asked with the same row count and
// the row found still has the path it had (or none was found); otherwise looks
// `fs_path` up again and refills the memo.
int32_t RowOfSequenceCached(SequenceRowMemo& memo, const std::string& path, int32_t row_count,
                            const std::string& fs_path);

// True when the decoder hand-over slot holds an object whose key is the
// path's ClipPathKey; false when the slot is empty.
bool HandOverSlotHolds(const std::string& path);
