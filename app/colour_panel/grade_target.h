#pragma once
// Which live grade the colour tools read: the grading target decides it
// (A, B, or A+B where A is edited and B follows). Main thread.
#include "colour/grade_mirror.h"

struct GradingParams;
struct MainLoopState;

GradingTarget GradeTargetOf(const MainLoopState& state);
// True for track B alone (not A, not A+B).
bool GradeTargetIsB(const MainLoopState& state);
// The grade a control shows and a measurement reads: B's when B alone is
// graded, else A's.
GradingParams& ReferenceGrade(const MainLoopState& state);
