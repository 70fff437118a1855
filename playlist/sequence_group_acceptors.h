#pragma once
// Second opinions on a group of numbered pictures before it becomes one
// sequence entry, so unrelated numbered photographs stay separate rows.
#include <string>
#include <vector>

// Dropped files: the listing of the first member's sequence on disk holds at
// least 2 files and every member ('\' read as '/').
bool AcceptDroppedSequenceGroup(const std::vector<std::string>& members);

// Files found in a dropped folder: every name carries 1 to 8 frame digits,
// and either the frame numbers, sorted, are consecutive with one digit width,
// or the first and last pictures have the same dimensions (or one of them
// cannot be read).
bool AcceptFolderSequenceGroup(const std::vector<std::string>& members);
