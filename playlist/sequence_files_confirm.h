#pragma once
// Whether a group of numbered pictures really is one sequence. Names that
// number their frames after a '.' and count up one by one are trusted; other
// groups (img_0001.jpg, img_0002.jpg, ... from a camera) must have first and
// last pictures of one size. Unknown sizes never split a sequence.
#include <cstddef>
#include <string>
#include <vector>

#include "playlist/picture_facts.h"

// `both_separators` makes '\' separate the file name as '/' does.
bool IsConsecutiveDotNumbered(const std::vector<std::string>& names, bool both_separators);
bool SequenceEndsMatch(const std::vector<std::string>& names, const PictureSize& first, const PictureSize& last,
                       bool both_separators);

// The confirmation of one grouped run: `names` in frame order, `paths` and
// `members` as SequenceMembersOf has them (members[i] is the position of
// names[i] in `paths`; an empty path has no file and an unknown size).
bool ConfirmSequenceGroup(const std::vector<std::string>& names, bool both_separators,
                          const std::vector<std::string>& paths, const std::vector<std::size_t>& members);
