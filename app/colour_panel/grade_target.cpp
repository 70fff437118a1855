#include "app/colour_panel/grade_target.h"

#include "app/shared/main_loop_state.h"
#include "viewer/viewer_draw_state.h"

GradingTarget GradeTargetOf(const MainLoopState& state) {
    return GradingTargetOf(state.edit_target, state.edit_both_tracks);
}

bool GradeTargetIsB(const MainLoopState& state) { return GradeTargetOf(state) == GradingTarget::kB; }

GradingParams& ReferenceGrade(const MainLoopState& state) {
    ViewerDrawState& draw = MainViewerDrawState();
    return GradeTargetIsB(state) ? draw.grade_b : draw.grade_a;
}
