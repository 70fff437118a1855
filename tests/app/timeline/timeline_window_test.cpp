// The in and out points handed between the loop state and the timeline.
#include <gtest/gtest.h>

#include "app/timeline/timeline_window.h"
#include "playback/transport/playback_range.h"

namespace {

TEST(TimelineWindowRange, TheTimelineShowsTheStatesPointsInsideTheClip) {
    struct Case {
        int32_t in, out;
        int64_t count;
        PlaybackRange shown;
    };
    // In a clip of 72 frames the last is 71, which an out of -1 becomes and both 80 and 90 are cut
    // to. Points in the wrong order, 30 and 10, are shown swapped.
    for (const Case& c :
         {Case{0, -1, 72, {0, 71}}, Case{5, 20, 72, {5, 20}}, Case{80, 90, 72, {71, 71}}, Case{30, 10, 72, {10, 30}}}) {
        MainLoopState state;
        state.in_point = c.in;
        state.out_point = c.out;
        EXPECT_EQ(TimelineRangeOf(state, c.count), c.shown) << c.in << ".." << c.out;
    }
}

TEST(TimelineWindowRange, OnlyAMoveOfTheTimelineWritesTheStateBack) {
    MainLoopState state;
    const PlaybackRange shown = TimelineRangeOf(state, 72);
    TakeTimelineRange(state, shown, shown);
    EXPECT_EQ(state.out_point, -1) << "an unset out point stays unset, so it follows the clip's length";

    // Only the in point moved, yet both points are written, so the out point is now a fixed 71.
    TakeTimelineRange(state, shown, PlaybackRange{12, 71});
    EXPECT_EQ(state.in_point, 12);
    EXPECT_EQ(state.out_point, 71);
}

}  // namespace
