#pragma once
// The versions of the shot a clip belongs to, as the version matrix lists
// them: the list track B steps through for an A/B comparison of one version
// against the next, and the entries of the Versions menu for the clip on
// screen.
#include <cstdint>
#include <string>
#include <vector>

#include "versions/version_matrix.h"

struct NamingRules;

struct ShotVersionList {
    std::string clip_path;
    std::vector<MatchedShot> versions;  // the department's versions in matrix order
    std::vector<std::string> labels;    // each version's name
    std::vector<std::string> paths;
    std::vector<bool> available;
    std::vector<std::string> version_ids;
    int32_t current = -1;  // the clip's own version, -1 when the matrix does not play it
    int32_t number = -1;   // the clip's version number
    std::string current_label;
    int32_t previous = -1;  // the version with the next lower number
    int32_t next = -1;      // the version with the next higher number
};

// The number after the first "v" or "V" followed by a digit (at most 9
// digits); else the first 9 digits of a label of digits only; else -1.
int32_t VersionNumberOfLabel(const std::string& label);

// The index of the label whose number is the nearest above (`direction` +1)
// or below (-1) that of `labels[index]` (or `number` when `index` is not
// one); the first on a tie, -1 when none. Labels without a number are skipped.
int32_t NeighbourVersionIndex(const std::vector<std::string>& labels, int32_t index, int32_t number, int32_t direction);

// The versions of the department whose version plays `clip_path` (path keys
// keep their case), else of the department the file name parses to by the
// naming rules. The caller holds VersionMatrixMutex.
ShotVersionList CollectShotVersionsOf(const VersionMatrix& matrix, const std::string& clip_path,
                                      const NamingRules& rules);
ShotVersionList CollectShotVersionsOf(const VersionMatrix& matrix, const std::string& clip_path);

// The same over the process's matrix and rules, taking the matrix's mutex.
ShotVersionList CollectOnScreenShotVersions(const std::string& clip_path);
