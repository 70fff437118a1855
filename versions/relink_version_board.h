#pragma once
// How the version board follows a relinked row: a relinked row must not leave
// a version pointing at the file that went missing.
#include <string>

#include "model/playlist_item.h"

struct VersionMatrix;

// Moves every version of `old_path` to the row's new path, or drops it where
// the new path is already on the board (emptied departments, shots and
// sequences go too). False when the board never showed `old_path` (or either
// path is empty): the caller then files the row by the naming rules. Call
// under VersionMatrixMutex.
bool RelinkVersionBoardPath(VersionMatrix& board, const std::string& old_path, const PlaylistItem& row);

// The whole follow-up of one relinked row on the process's board, under its
// lock: the versions move, or the row is filed by the naming rules; the
// board's change count goes up either way.
void FollowRelinkOnVersionBoard(const std::string& old_path, const PlaylistItem& row);
