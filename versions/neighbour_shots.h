#pragma once
// The current versions of the shots before and after the clip on screen, in
// the order the playlist plays the shots: the clips the RAM cache keeps warm
// first. Paths compare exactly (case and "\" count).
#include <cstdint>
#include <string>
#include <vector>

#include "versions/version_matrix.h"

// Of the matrix's first sequence: shots ordered by the first row that plays
// each (rows in playlist order), then the others in map order; for the shot
// before and the shot after the one holding `clip_path`, the current version
// of each department (map order) is appended to `out`. The caller holds
// VersionMatrixMutex. Returns `out`. The main loop asks it through the keep
// plan's memo of related clips, again only when the playlist, the matrix or
// the clip changed.
std::vector<std::string>& NeighbourShotVersionPaths(const VersionMatrix& matrix,
                                                    const std::vector<std::string>& row_paths,
                                                    const std::string& clip_path, std::vector<std::string>& out);
