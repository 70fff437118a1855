#pragma once
// Which files a numbered picture plays: the frames of the image sequence it
// belongs to, found by reading its folder. Safe from any thread; every call
// reads the folder again.
#include <string>
#include <vector>

// The files of the numbered picture's sequence, sorted in byte order of the
// whole path (frame order for zero-padded numbers), written with "/".
// A movie, or a name without frame digits, gives the path alone. A file that
// does not exist and has no sibling of its sequence gives an empty list.
// Errors of the file system only shorten the listing.
std::vector<std::string> ListSequenceFiles(const std::string& path);
