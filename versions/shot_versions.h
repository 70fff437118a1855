#pragma once
// The versions of the shot a clip belongs to, as the version matrix lists
// them, with the neighbours of the clip's own version: what the player
// preloads for an A/B comparison of one version against the next.
#include <cstdint>
#include <string>
#include <vector>

#include "versions/version_matrix.h"

struct ShotVersionList {
    std::vector<MatchedShot> versions;  // the department's versions in matrix order
    int32_t current = -1;               // the clip's own version
    int32_t previous = -1;              // -1 when there is none
    int32_t next = -1;                  // -1 when there is none
};

// The versions of the department whose version plays `clip_path` (paths
// compared as frame keys compare them); empty when no version plays it. The
// caller holds VersionMatrixMutex.
ShotVersionList CollectShotVersionsOf(const VersionMatrix& matrix, const std::string& clip_path);

// The same over the process's matrix, taking its mutex.
ShotVersionList CollectOnScreenShotVersions(const std::string& clip_path);
