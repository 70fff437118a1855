#pragma once
// Finding steps by name: a whole stack built from what the program knows of
// the shots on screen, without a file chosen. For every row the other
// pipeline steps of its shot come from the version matrix and from the other
// rows of that shot; one version is picked per step, one step per
// department name, and the playlist on screen becomes the step most of its
// rows belong to. Rows' paths are matched through one index built per run.
// Main thread; the matrix part runs under VersionMatrixMutex.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "versions/naming_rules.h"
#include "versions/steps_stack.h"
#include "versions/version_matrix.h"

struct RowNamingKeys {
    std::string path;
    std::string shot;        // tracking shot name
    std::string department;  // tracking task
    std::string version;     // tracking version id, else the file name's version text
};

struct FoundStepCandidate {
    std::string department;  // empty for a playlist row
    int32_t version_index = -1;
    std::string name;
    int32_t number = -1;
    std::string path;
    bool available = false;
    bool board_active = false;
    int32_t playlist_row = -1;
};

struct FoundStepGroup {
    std::string name;
    std::vector<FoundStepCandidate> versions;
    int32_t default_version = 0;
};

struct RowStepChoice {
    std::string sequence;
    std::string shot;
    std::vector<FoundStepGroup> steps;
    int32_t found = 0;
    int32_t hidden = 0;
    int32_t current_step = -1;
};

// What the groups of a shot were worked out from. The groups are kept for the
// next row or the next run only while all of these stay the same, and only
// when the row keys were read at the matrix's current generation.
struct FindByNameStamp {
    uint64_t matrix_generation = 0;           // the matrix's generation now
    uint64_t snapshot_matrix_generation = 0;  // the one the row keys were read at
    int64_t playlist_changes = 0;
    uint64_t naming_generation = 0;
};
// The stamp with the process's matrix and naming generations now.
FindByNameStamp CurrentFindByNameStamp(int64_t playlist_changes, uint64_t snapshot_matrix_generation);

// How many times the kept groups were worked out anew.
uint64_t FoundGroupsBuilds();

// The matrix and the rows indexed once for a run: where each path is filed
// and which row first plays it.
struct FindByNameIndex {
    struct Place {
        std::string sequence;
        std::string shot;
    };
    std::unordered_map<std::string, Place> filed;          // outside "DefaultSeq", first in key order
    std::unordered_map<std::string, Place> filed_default;  // in "DefaultSeq"
    std::unordered_map<std::string, int32_t> row_of_path;
    std::optional<FindByNameStamp> stamp;  // none: groups are neither kept nor reused
};
FindByNameIndex BuildFindByNameIndex(const VersionMatrix& matrix, const std::vector<RowNamingKeys>& rows,
                                     std::optional<FindByNameStamp> stamp = std::nullopt);

// The steps of row `row`; the caller holds VersionMatrixMutex.
RowStepChoice FoundStepsOfRow(const VersionMatrix& matrix, const FindByNameIndex& index,
                              const std::vector<RowNamingKeys>& rows, int32_t row, const ShotSteps::Rules& rules);

struct FoundStepsResult {
    StepsStack stack;
    bool ok = false;
    std::string message;
    int32_t left_out = 0;
};

struct FoundRowCandidate {
    std::string step;
    std::string path;
};

FoundStepsResult BuildStackFromFoundSteps(const std::vector<StepsStack::Row>& rows,
                                          const std::vector<std::string>& own_names,
                                          const std::vector<std::vector<FoundRowCandidate>>& candidates);

// The whole run over the rows; the caller holds VersionMatrixMutex.
FoundStepsResult FindStepsByNameIn(const VersionMatrix& matrix, const std::vector<RowNamingKeys>& keys,
                                   const std::vector<StepsStack::Row>& rows, const ShotSteps::Rules& rules,
                                   std::optional<FindByNameStamp> stamp = std::nullopt);
