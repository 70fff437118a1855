#pragma once
// The Levels band's backdrop: the scopes' luma histogram of the picture on
// screen carried onto the Levels input axis of the grade being edited.
// Interface thread only.
#include <cstdint>

#include "colour/scopes/scope_compute.h"
#include "colour/scopes/scope_geometry.h"
#include "model/grading_params.h"

struct ImDrawList;

// Draws nothing without a measured luma histogram. `reference` is the grade
// the measurement is read through (B's when only B is graded), `frame` the
// frame the playhead wants.
void DrawLevelsHistogram(ImDrawList* list, const ScopeRect& box, const ScopeResults* results,
                         const GradingParams& reference, int32_t frame);
