#pragma once
// How the version board follows a relinked row. The board is a tree of
// sequences, shots and departments whose cells list versions; a relinked row
// must not leave a version pointing at the file that went missing.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/playlist_item.h"

struct VersionBoardEntry {
    std::string label;
    std::string key;
    PlaylistItem item;
};

struct VersionBoardCell {
    std::vector<VersionBoardEntry> versions;
    int32_t current = 0;  // the chosen version
};

// sequence -> shot -> department -> cell
using VersionBoardTree = std::map<std::string, std::map<std::string, std::map<std::string, VersionBoardCell>>>;

// Moves every board entry of `old_path` to the row's new path, or drops it
// where the new path is already on the board (empty cells, shots and
// sequences go too). False when the board never showed `old_path` (or either
// path is empty): the caller then files the row by the naming rules. Call
// under the board's lock.
bool RelinkVersionBoardPath(VersionBoardTree& board, const std::string& old_path, const PlaylistItem& row);
