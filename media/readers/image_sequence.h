#pragma once
// Image sequences: a shot rendered as numbered pictures (plate.0001.exr,
// plate.0002.exr, ...) is one clip. These rules say what counts as a frame
// number in a file name, how a list of files is cut into sequences, and the
// text keys that name a sequence or a clip. Pure functions of their texts.
//
// Path keys keep their letter case: on this system "Shot.0001.exr" and
// "shot.0001.exr" are two files, so they never fall into one clip.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the frame digits of a file name stand.
struct FrameDigits {
    std::size_t pos = 0;
    std::size_t length = 0;
    // The digits begin the name or follow '.', ' ', '-' or '_' (rather than
    // being accepted as 4 or more digits glued to a word).
    bool cleanly_separated = false;
};

// The frame-digit rule on a file name (no folder): 1 to 9 ASCII digits right
// before the last '.', which is neither the first nor the last character.
// The digits must begin the name or follow '.', ' ', '-' or '_'; otherwise
// they count only when there are at least 4 and they do not end exactly where
// the name's last version token ends ("comp_v0012.exr" has none).
std::optional<FrameDigits> FrameDigitsOfName(std::string_view name);
bool FindSequenceFrameDigits(std::string_view name, std::size_t& pos, std::size_t& length);

// The last version token of a name: 'v' or 'V' and all the digits after it
// (at least one), at the start of the name or after '_', '.' or '-'.
bool FindVersionToken(std::string_view name, std::size_t& pos, std::size_t& length);

// The sequence key: the folder as it stands (before the last '/' or '\',
// empty when none), "|", then prefix "|" suffix for a numbered name, else the
// whole name. "/x/seq.12.tif" gives "/x|seq.|.tif". Neither case nor
// separators are changed.
std::string SequenceKeyOfPath(std::string_view path);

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
