/*
 * Turns the stored track choice into the grade that the colour tools read, and changes that choice
 * or a stage bit in the live viewer state.
 */
#include "app/colour_panel/grade_target.h"

#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/view_segments.h"
#include "model/grading_params.h"
#include "viewer/viewer_draw_state.h"

GradingTarget GradeTargetOf(const MainLoopState& state) {
    return GradingTargetOf(state.edit_target, state.edit_both_tracks);
}

bool GradeTargetIsB(const MainLoopState& state) { return GradeTargetOf(state) == GradingTarget::kB; }

GradingParams& ReferenceGrade(const MainLoopState& state) {
    ViewerDrawState& draw = MainViewerDrawState();
    return GradeTargetIsB(state) ? draw.grade_b : draw.grade_a;
}

// An unknown target, or one that needs B while B has no source, leaves the choice as it was.
void ChooseEditTrack(MainLoopState& state, int32_t target, bool track_b_has_source) {
    if (target < 0 || target > 2 || (target > 0 && !track_b_has_source)) return;
    state.edit_both_tracks = target == 2;
    state.edit_target = target == 1 ? 1 : 0;
}

void FlipGradeStage(const MainLoopState& state, int32_t stage) {
    if (stage < 0 || stage >= kGradeStageCount) return;
    const int32_t bit = 1 << stage;
    ViewerDrawState& draw = MainViewerDrawState();
    const GradingTarget target = GradeTargetOf(state);
    if (target == GradingTarget::kB) {
        draw.grade_b.stages_off ^= bit;
        return;
    }
    draw.grade_a.stages_off ^= bit;
    MarkTrackAGradeEdited();
    // B copies A's new bit instead of flipping its own, so tracks that differed agree afterwards:
    // for stage 0, A goes 0 to 1 and B at 1 stays 1.
    if (target == GradingTarget::kBoth)
        draw.grade_b.stages_off = (draw.grade_b.stages_off & ~bit) | (draw.grade_a.stages_off & bit);
}
