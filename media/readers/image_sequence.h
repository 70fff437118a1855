#pragma once
// Image sequences: a shot rendered as numbered pictures (plate.0001.exr,
// plate.0002.exr, ...) is one clip. These rules say how a list of files is cut
// into sequences and give the text keys that name a frame or a clip; what
// counts as a frame number is the rule of foundation/sequence_frame_digits.h.
// Pure functions of their texts.
//
// Path keys keep their letter case: on this system "Shot.0001.exr" and
// "shot.0001.exr" are two files, so they never fall into one clip.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/sequence_frame_digits.h"

// The frame digits of the path's file name (after its last '/' or '\');
// empty when it has none. A '.' in a folder name plays no part.
std::string FrameNumberTextOfPath(std::string_view path);

// The key of every per-clip table: the path with each '\' turned into '/'.
// Letter case is kept (NormalizePathKey).
std::string ClipPathKey(std::string_view path);

// One group number per path, 0, 1, 2, ... in the order groups first appear;
// paths with the same number form one image sequence (or are one single
// file). Numbered files group by folder, prefix, suffix and zero padding;
// within that, numbers split into runs: dense runs (numbers close together,
// two of them consecutive) and, for cleanly separated digits, stepped
// runs of 3 or more frames every 2nd to 5th number. With `normalise`, '\'
// counts as '/' first; letter case is kept.
std::vector<int64_t> SequenceGroupsOfPaths(const std::vector<std::string>& paths, bool normalise);

// For each frame number (sorted, no duplicates) the first number of its run,
// by the rules above; the stepped runs only with `allow_steps`.
std::vector<uint64_t> GroupFrameNumbers(const std::vector<uint64_t>& numbers, bool allow_steps);
