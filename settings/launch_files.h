#pragma once
// Where files handed to the player land among the playlist's rows: a file that
// is already a row (or another frame of a row's picture sequence) finds that
// row, and new rows go right after the current one.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// True for the picture extensions (lower case, no dot) that form numbered sequences.
using SequencePictureTest = std::function<bool(std::string_view extension)>;
// The caller's last word on a candidate pair (row's path, file's path).
using SameClipTest = std::function<bool(const std::string& row_path, const std::string& file_path)>;

// The index of the row that is the same clip as the file, or -1. Only with
// sequence detection on and a sequence picture kind: a row whose path is the
// file's (lexically normal form) matches; so does a row with the same
// sequence key whose name and the file's both hold frame numbers of at most 8
// digits, when the final test (if any) accepts the pair. `windows_rules`
// makes "\" a separator and ignores letter case; this system passes
// kPathKeysFoldCase.
int32_t FindRowOfSameClip(const std::string& file_path, const std::vector<std::string>& row_paths,
                          const SequencePictureTest& is_sequence_picture, bool windows_rules, bool sequence_detection,
                          const SameClipTest& final_test = {});

// The position right after the current row; the end when no row is current
// (or the index is outside); 0 for an empty playlist.
int32_t InsertPositionAfterCurrent(int32_t current_index, int32_t row_count);
