#pragma once
// What the Version Board shows this frame, worked out from the version
// matrix and the playlist: which sequence, its shots as columns, their
// departments as rows, and for each cell the department's active version.
#include <cstdint>
#include <string>
#include <vector>

#include "versions/version_matrix.h"

struct PendingMediaRequests;

// name + " (downloading)" when requested; the name when available; else name + " (not here)".
std::string VersionLabelWithState(const std::string& name, bool available, bool requested);

// What choosing a version does: 0 nothing (it is on screen), 2 play it, 1 ask the pipeline.
int32_t VersionPickAction(bool available, bool in_playlist, bool current);

// The department's active version index, 0 when the stored one is out of range.
int32_t ClampedActiveVersion(const VersionMatrix::Department& department);

struct VersionBoardCell {
    bool present = false;  // the shot has this department with at least one version
    std::string shot;
    std::string department;
    int32_t active = 0;  // the version shown
    std::string label;
    int32_t status = 0;    // the version's review decision
    bool current = false;  // its path is the row on screen
    bool available = false;
    std::string placeholder;   // "" available, "Downloading..." or "Not here"
    int32_t row = -1;          // the playlist row that plays it
    std::string display_name;  // of the version's row
};

struct VersionBoardView {
    std::string message;  // shown instead of a table when not empty
    std::string sequence;
    std::vector<std::string> shots;        // columns
    std::vector<std::string> departments;  // rows
    std::vector<VersionBoardCell> cells;   // department-major
};

// `row_paths` are the playlist's paths in row order; `current_row` the row on
// screen (-1 none). The caller holds VersionMatrixMutex or is the main thread
// that alone writes the matrix.
VersionBoardView BuildVersionBoardView(const VersionMatrix& matrix, const PendingMediaRequests& pending,
                                       const std::vector<std::string>& row_paths, int32_t current_row);
