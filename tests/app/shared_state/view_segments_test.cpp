/*
 * Checks how a clip's segments hand their grade and view to the live look and take changes back.
 * Loading finds the segment of a frame and fills the live values; storing, done at the end of a
 * frame, writes the live look into the segment last loaded and clears the edited flag. A load must
 * not overwrite an edit that has not been stored yet. That flag is kept outside the segment list,
 * so the tests clear it before relying on it.
 */
#include "app/shared_state/view_segments.h"

#include <gtest/gtest.h>

namespace view_segments_test {

ViewSegment SegmentOf(int32_t start, int32_t end, float exposure, float zoom) {
    ViewSegment segment;
    segment.start = start;
    segment.end = end;
    segment.grade.exposure = exposure;
    segment.view.fit = false;
    segment.view.zoom = zoom;
    return segment;
}

ViewSegmentList TwoSegments() {
    ViewSegmentList state;
    state.segments = {SegmentOf(0, 10, 0.5f, 2.0f), SegmentOf(10, 20, -1.0f, 0.5f)};
    return state;
}

TEST(ViewSegments, SegmentIndexOfFrame) {
    // Segments include their start and exclude their end: frame 9 is in the first, frame 10 in the
    // second. A frame before the first start gets the last segment, as one past the end does, and
    // only an empty list gives -1.
    const ViewSegmentList state = TwoSegments();
    EXPECT_EQ(SegmentIndexOfFrame(0, state.segments), 0);
    EXPECT_EQ(SegmentIndexOfFrame(9, state.segments), 0);
    EXPECT_EQ(SegmentIndexOfFrame(10, state.segments), 1) << "the end is the next segment's start";
    EXPECT_EQ(SegmentIndexOfFrame(500, state.segments), 1) << "past every segment: the last";
    EXPECT_EQ(SegmentIndexOfFrame(-3, state.segments), 1);
    EXPECT_EQ(SegmentIndexOfFrame(4, {}), -1);
}

TEST(ViewSegments, EachSegmentGivesItsGradeAndViewAndTakesBackTheLiveOnes) {
    ViewSegmentList state = TwoSegments();
    GradingParams grade;
    grade.mask = kMaskBlue;
    ViewState view;
    StoreLiveLookInSegment(state, ViewSegment{});  // no segment found yet: only the flag clears

    EXPECT_EQ(LoadSegmentOfFrame(state, 3, true, grade, view), 0);
    EXPECT_EQ(grade.exposure, 0.5f);
    EXPECT_EQ(grade.mask, kMaskBlue) << "the channel view is the viewer's";
    EXPECT_EQ(view.zoom, 2.0f);

    // An edit by key raises the flag: the segment does not undo it, the frame end stores it.
    grade.exposure = 0.8f;
    MarkTrackAGradeEdited();
    // Frame 4 is in the same segment as frame 3, whose stored exposure is still 0.5; without the
    // flag's protection the edit to 0.8 would be lost.
    LoadSegmentOfFrame(state, 4, true, grade, view);
    EXPECT_EQ(grade.exposure, 0.8f);
    ViewSegment live;
    live.grade = grade;
    live.view = view;
    // Only the stored copy gets zoom 3, so reading 3 after coming back proves that it was loaded
    // from the segment.
    live.view.zoom = 3.0f;
    StoreLiveLookInSegment(state, live);
    EXPECT_FALSE(TrackAGradeEdited());
    EXPECT_EQ(state.segments[0].grade.exposure, 0.8f);
    EXPECT_EQ(state.segments[0].view.zoom, 3.0f);

    // Into the next segment: its own grade and view; back: the stored edit.
    LoadSegmentOfFrame(state, 12, true, grade, view);
    EXPECT_EQ(grade.exposure, -1.0f);
    EXPECT_EQ(view.zoom, 0.5f);
    // Ends the frame with segment 1's own look, so nothing is pending when frame 2 switches back.
    StoreLiveLookInSegment(state, ViewSegment{state.segments[1]});
    LoadSegmentOfFrame(state, 2, true, grade, view);
    EXPECT_EQ(grade.exposure, 0.8f);
    EXPECT_EQ(view.zoom, 3.0f);
}

TEST(ViewSegments, AnEditNobodyFlaggedIsKeptAndNothingLoadsWhileLoadingIsHeld) {
    ViewSegmentList state = TwoSegments();
    StoreLiveLookInSegment(state, ViewSegment{});  // no segment found yet: only the flag clears
    GradingParams grade;
    ViewState view;
    LoadSegmentOfFrame(state, 1, true, grade, view);
    ViewSegment live = state.segments[0];
    StoreLiveLookInSegment(state, live);

    // The live grade now differs from the look last stored, and that alone must protect it from
    // the next load.
    grade.saturation = 0.2f;  // changed after the frame end, without the flag
    LoadSegmentOfFrame(state, 1, true, grade, view);
    EXPECT_EQ(grade.saturation, 0.2f);
    live.grade = grade;
    StoreLiveLookInSegment(state, live);

    GradingParams held;
    // Frame 15 lies in the second segment, so a load would have set the exposure to -1.
    LoadSegmentOfFrame(state, 15, false, held, view);
    EXPECT_EQ(held.exposure, 0.0f) << "a pending switch or the pilot's look: nothing loads";
}

TEST(ViewSegments, AClipStartsWithOneSegmentHoldingWhatItShows) {
    ViewSegmentList state = TwoSegments();
    MarkTrackAGradeEdited();
    // The range 5 to 6 is not used: the single segment runs from 0 to the given length.
    StartClipSegments(state, 1000000, SegmentOf(5, 6, 1.25f, 1.0f));
    ASSERT_EQ(state.segments.size(), 1u);
    EXPECT_EQ(state.segments[0].start, 0);
    EXPECT_EQ(state.segments[0].end, 1000000);
    EXPECT_FALSE(TrackAGradeEdited());
    GradingParams grade;
    ViewState view;
    view.zoom = 4.0f;  // the switch already placed the view
    EXPECT_EQ(LoadSegmentOfFrame(state, 123456, true, grade, view), 0);
    EXPECT_EQ(grade.exposure, 1.25f);
    // The segment holds zoom 1, so the first load after a clip starts takes the grade but leaves
    // the view alone.
    EXPECT_EQ(view.zoom, 4.0f);
}

}  // namespace view_segments_test
