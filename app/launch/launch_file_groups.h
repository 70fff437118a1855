#pragma once
// Launch files that are frames of one numbered picture sequence open as one
// row: the first of them is kept and it brings its whole sequence.
#include <string>
#include <vector>

// The paths in order, each numbered picture dropped when an earlier path
// already belongs to the same confirmed sequence (ListSequenceFiles). Movies,
// folders, documents, missing files and pictures without a sequence stay.
std::vector<std::string> GroupFilesIntoSequences(const std::vector<std::string>& paths);
