#pragma once
// Which live grade the colour tools read: the grading target decides it
// (A, B, or A+B where A is edited and B follows), and the choice of it and
// of the stages it shows. Main thread.
#include <cstdint>

#include "colour/grade_mirror.h"

struct GradingParams;
struct MainLoopState;

GradingTarget GradeTargetOf(const MainLoopState& state);
// True for track B alone (not A, not A+B).
bool GradeTargetIsB(const MainLoopState& state);
// The grade a control shows and a measurement reads: B's when B alone is
// graded, else A's.
GradingParams& ReferenceGrade(const MainLoopState& state);

// 0 track A, 1 track B, 2 tracks A+B; B and A+B only while B has a source.
void ChooseEditTrack(MainLoopState& state, int32_t target, bool track_b_has_source);

// Flips one stage: A's bit for A, B's for B; with A+B, A's bit flips and
// B's takes the same new state.
void FlipGradeStage(const MainLoopState& state, int32_t stage);
