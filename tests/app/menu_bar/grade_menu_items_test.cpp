/*
 * Checks how edit-track and stage choices reach the main loop state and the viewer's two grades.
 * ChooseEditTrack and FlipGradeStage write a choice and GradeMenuFactsOf reads it back for the
 * menu, with target 2 for both tracks. The grades sit in a shared draw state, outside
 * MainLoopState.
 */
#include "app/menu_bar/grade_menu_items.h"

#include <gtest/gtest.h>

#include "app/colour_panel/grade_target.h"
#include "app/shared_state/main_loop_state.h"
#include "viewer/viewer_draw_state.h"

namespace grade_menu_items_test {

TEST(GradeMenuItems, EditTrackNeedsASourceOnTrackBForBAndBoth) {
    MainLoopState state;
    // The last argument says whether track B has a source; without one, choosing 2 does not turn
    // A+B on.
    ChooseEditTrack(state, 2, false);
    EXPECT_FALSE(state.edit_both_tracks);
    ChooseEditTrack(state, 2, true);
    EXPECT_TRUE(state.edit_both_tracks);
    EXPECT_EQ(state.edit_target, 0) << "with A+B the controls edit A";
    EXPECT_EQ(GradeMenuFactsOf(state, true).target, 2);
    ChooseEditTrack(state, 1, true);
    EXPECT_FALSE(state.edit_both_tracks);
    EXPECT_EQ(state.edit_target, 1);
    ChooseEditTrack(state, 0, false);
    EXPECT_EQ(GradeMenuFactsOf(state, false).target, 0);
}

TEST(GradeMenuItems, StageSwitchesFollowTheEditTrack) {
    ViewerDrawState& draw = MainViewerDrawState();
    const int32_t curves = 1 << 7;
    MainLoopState state;
    state.edit_both_tracks = true;
    draw.grade_a.stages_off = 0;       // A has Curves on
    draw.grade_b.stages_off = curves;  // B has it off
    // The grades disagree before the click, yet both get one new value; flipping each bit alone
    // would leave A off and B on.
    FlipGradeStage(state, 7);
    EXPECT_EQ(draw.grade_a.stages_off & curves, curves);
    EXPECT_EQ(draw.grade_b.stages_off & curves, curves) << "both end off";
    EXPECT_EQ(GradeMenuFactsOf(state, true).stages_off & curves, curves);

    state.edit_both_tracks = false;
    state.edit_target = 1;
    FlipGradeStage(state, 7);
    EXPECT_EQ(draw.grade_b.stages_off & curves, 0);
    EXPECT_EQ(draw.grade_a.stages_off & curves, curves) << "B alone leaves A";
    // The draw state is shared, so the grades go back to their defaults for whatever runs next.
    draw.grade_a = GradingParams{};
    draw.grade_b = GradingParams{};
}

}  // namespace grade_menu_items_test
