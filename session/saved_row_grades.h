#pragma once
// The rows' own grades kept aside while a session shows another seat's, and
// given back to the same rows afterwards (the rows may have moved meanwhile).
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/grading_params.h"

class PlaylistManager;

// A row as it was when its grade was kept: its media path and index. Two rows
// showing one file keep a grade each.
using SavedRowKey = std::pair<std::string, int32_t>;
using SavedRowGrades = std::map<SavedRowKey, GradingParams>;  // ordered by path, then row

// Keeps `own` as the row's grade unless the row already has one kept (later
// looks shown over the row must not replace what it had first).
void KeepSavedRowGrade(SavedRowGrades& saved, const std::string& path, int32_t row, const GradingParams& own);

// Gives each saved grade back to its row: the row at the saved index when it
// still has that path, else the only row with the path (none or several: the
// entry is skipped); each row at most once. The map is consumed; the result
// lists the restored rows in ascending order.
std::vector<int32_t> RestoreSavedRowGrades(SavedRowGrades&& saved, PlaylistManager& playlist);
