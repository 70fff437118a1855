/*
 * Follows a clip's cuts, frame ranges that each hold a grade and a view, through the calls made
 * for a frame. ApplyCutOfFrame loads the look of the cut under the frame, and StoreLiveLookInCut
 * puts the live look back at the frame end. The edited flag lives outside the state and can
 * outlast a test, so two of the tests clear it before they apply a cut.
 */
#include "app/loop/grade_cuts.h"

#include <gtest/gtest.h>

namespace grade_cuts_test {

GradeCut CutOf(int32_t start, int32_t end, float exposure, float zoom) {
    GradeCut cut;
    cut.start = start;
    cut.end = end;
    cut.grade.exposure = exposure;
    cut.view.fit = false;
    cut.view.zoom = zoom;
    return cut;
}

GradeCutState TwoCuts() {
    GradeCutState state;
    // Both ends belong to the cut, so 0 to 9 and 10 to 19 meet without a gap.
    state.cuts = {CutOf(0, 9, 0.5f, 2.0f), CutOf(10, 19, -1.0f, 0.5f)};
    return state;
}

TEST(GradeCuts, CutIndexOfFrame) {
    const GradeCutState state = TwoCuts();
    EXPECT_EQ(CutIndexOfFrame(0, state.cuts), 0);
    EXPECT_EQ(CutIndexOfFrame(9, state.cuts), 0);
    EXPECT_EQ(CutIndexOfFrame(10, state.cuts), 1);
    EXPECT_EQ(CutIndexOfFrame(500, state.cuts), 1) << "past every cut: the last";
    // A frame before the first cut also falls back to the last one, index 1; with no cuts at all
    // the answer is -1.
    EXPECT_EQ(CutIndexOfFrame(-3, state.cuts), 1);
    EXPECT_EQ(CutIndexOfFrame(4, {}), -1);
}

TEST(GradeCuts, EachCutGivesItsGradeAndViewAndTakesBackTheLiveOnes) {
    GradeCutState state = TwoCuts();
    GradingParams grade;
    grade.mask = kMaskBlue;
    ViewState view;
    StoreLiveLookInCut(state, GradeCut{});  // no cut found yet: only the flag clears

    EXPECT_EQ(ApplyCutOfFrame(state, 3, true, grade, view), 0);
    EXPECT_EQ(grade.exposure, 0.5f);
    EXPECT_EQ(grade.mask, kMaskBlue) << "the channel view is the viewer's";
    EXPECT_EQ(view.zoom, 2.0f);

    // An edit by key raises the flag: the cut does not undo it, the frame end stores it.
    grade.exposure = 0.8f;
    MarkTrackAGradeEdited();
    // Frame 4 is still in cut 0, whose stored exposure is 0.5, so loading it again here would lose
    // the edit to 0.8.
    ApplyCutOfFrame(state, 4, true, grade, view);
    EXPECT_EQ(grade.exposure, 0.8f);
    GradeCut live;
    live.grade = grade;
    live.view = view;
    live.view.zoom = 3.0f;
    StoreLiveLookInCut(state, live);
    EXPECT_FALSE(TrackAGradeEdited());
    EXPECT_EQ(state.cuts[0].grade.exposure, 0.8f);
    EXPECT_EQ(state.cuts[0].view.zoom, 3.0f);

    // Into the next cut: its own grade and view; back: the stored edit.
    ApplyCutOfFrame(state, 12, true, grade, view);
    EXPECT_EQ(grade.exposure, -1.0f);
    EXPECT_EQ(view.zoom, 0.5f);
    StoreLiveLookInCut(state, GradeCut{state.cuts[1]});
    ApplyCutOfFrame(state, 2, true, grade, view);
    EXPECT_EQ(grade.exposure, 0.8f);
    EXPECT_EQ(view.zoom, 3.0f);
}

TEST(GradeCuts, AnEditNobodyFlaggedIsKeptAndNothingLoadsWhileLoadingIsHeld) {
    GradeCutState state = TwoCuts();
    StoreLiveLookInCut(state, GradeCut{});  // no cut found yet: only the flag clears
    GradingParams grade;
    ViewState view;
    ApplyCutOfFrame(state, 1, true, grade, view);
    GradeCut live = state.cuts[0];
    StoreLiveLookInCut(state, live);

    grade.saturation = 0.2f;  // changed after the frame end, without the flag
    ApplyCutOfFrame(state, 1, true, grade, view);
    EXPECT_EQ(grade.saturation, 0.2f);
    live.grade = grade;
    StoreLiveLookInCut(state, live);

    GradingParams held;
    // Frame 15 lies in the second cut, whose exposure is -1, so an unchanged 0 shows that nothing
    // was loaded.
    ApplyCutOfFrame(state, 15, false, held, view);
    EXPECT_EQ(held.exposure, 0.0f) << "a pending switch or the pilot's look: nothing loads";
}

TEST(GradeCuts, AClipStartsWithOneCutHoldingWhatItShows) {
    GradeCutState state = TwoCuts();
    MarkTrackAGradeEdited();
    // The range 5 to 6 passed in is replaced by 0 to the given last frame, while the look is taken
    // over.
    StartClipCuts(state, 999999, CutOf(5, 6, 1.25f, 1.0f));
    ASSERT_EQ(state.cuts.size(), 1u);
    EXPECT_EQ(state.cuts[0].start, 0);
    EXPECT_EQ(state.cuts[0].end, 999999);
    EXPECT_FALSE(TrackAGradeEdited());
    GradingParams grade;
    ViewState view;
    view.zoom = 4.0f;  // the switch already placed the view
    // The first apply after the start loads the grade but leaves the view: zoom stays 4 although
    // the cut was given 1.
    EXPECT_EQ(ApplyCutOfFrame(state, 123456, true, grade, view), 0);
    EXPECT_EQ(grade.exposure, 1.25f);
    EXPECT_EQ(view.zoom, 4.0f);
}

}  // namespace grade_cuts_test
