#pragma once
// The rows' own grades kept aside while a session shows another seat's, and
// given back to the same rows afterwards (the rows may have moved meanwhile).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/grading_params.h"

class PlaylistManager;

struct SavedRowGrade {
    int32_t row = -1;  // the row's index when it was saved
    GradingParams grading;
};
using SavedRowGrades = std::map<std::string, SavedRowGrade>;  // by media path

// Gives each saved grade back to its row: the row at the saved index when it
// still has that path, else the only row with the path (none or several: the
// entry is skipped); each row at most once. The map is consumed; the result
// lists the restored rows in ascending order.
std::vector<int32_t> RestoreSavedRowGrades(SavedRowGrades&& saved, PlaylistManager& playlist);
