#pragma once
// While this seat follows a pilot, the pilot's grade stands in the rows it
// shows, so their cards, reports and autosave carry the look under review.
// Each row's own grade is kept aside the first time that happens and given
// back when following ends; a seat that becomes the pilot keeps the grades
// it took.
#include <cstdint>
#include <string>

#include "model/grading_params.h"

// The row is about to take the pilot's grade: its own is kept unless it
// already was.
void KeepOwnGradeBeforePilotLook(const std::string& path, int32_t row, const GradingParams& own);

// Following ended: the rows get their own grades back, their thumbnails are
// graded again and the playlist is saved. The shown row's grade is the
// caller's to put on screen (it reads the row). Gives the number restored.
std::size_t RestoreLocalGradesAfterSession();

// This seat became the pilot: the kept grades are let go, the rows keep the
// grades they took.
void DropKeptOwnGrades();
