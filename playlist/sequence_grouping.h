#pragma once
// Many files arriving at once (a drop, a dropped folder, the command line):
// the numbered frames of a picture sequence become one entry, the sequence's
// first frame, so a sequence is one row rather than one row per frame.
#include <functional>
#include <string>
#include <vector>

// A test on a lower-case extension without its dot.
using StillPictureTest = std::function<bool(const std::string& extension)>;
// May a candidate group (its member paths, in input order) be merged?
using SequenceGroupAcceptor = std::function<bool(const std::vector<std::string>& members)>;

// The paths in their order, each accepted group of numbered still pictures
// replaced by its byte-wise smallest member at the place of its first member.
// Non-pictures are never grouped. A group merges only when every member's
// file name carries at most 8 frame digits and the acceptor (when given)
// agrees; the acceptor runs once per group of two or more, never per file.
// `split_backslashes` makes '\' a separator as well as '/'. With `enabled`
// false the paths come back unchanged.
std::vector<std::string> GroupFilesIntoSequences(const std::vector<std::string>& paths,
                                                 const StillPictureTest& is_still_picture, bool split_backslashes,
                                                 bool enabled, const SequenceGroupAcceptor& acceptor);
