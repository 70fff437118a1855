// The playlist laid on one timeline: starts, lengths and retimed rows.
#include <gtest/gtest.h>

#include "playback/playlist_timeline_map.h"

namespace {

TEST(PlaylistTimelineMap, RowsFollowEachOtherAndOtherRatesAreRetimed) {
    // 24 fps timeline; a 48-frame 48 fps row lasts 24; a row without frames has no segment.
    const std::vector<TimelineMapRow> rows = {{10, 24.0}, {0, 24.0}, {48, 48.0}, {5, 0.0}, {3, 72.0}};
    const PlaylistTimelineMap map = MapPlaylistToTimeline(rows, false);
    EXPECT_DOUBLE_EQ(map.timeline_fps, 24.0);
    EXPECT_EQ(map.segment_of_row, (std::vector<int32_t>{0, -1, 1, 2, 3}));
    ASSERT_EQ(map.segments.size(), 4u);
    const int64_t starts[] = {0, 10, 34, 39}, lengths[] = {10, 24, 5, 1};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(map.segments[i].timeline_start, starts[i]) << i;
        EXPECT_EQ(map.segments[i].timeline_length, lengths[i]) << i;
    }
    EXPECT_DOUBLE_EQ(map.segments[2].row_fps, 24.0);  // an unusable rate takes the timeline's
    EXPECT_EQ(map.retimed_rows, 2);
    EXPECT_EQ(map.total_length, 40);
}

TEST(PlaylistTimelineMap, InAndOutPointsBoundTheRow) {
    struct Case {
        const char* name;
        int32_t in, out, first, count;
    } const cases[] = {
        {"in and out", 10, 19, 10, 10},
        {"no out point plays to the end", 90, -1, 90, 10},
        {"an out point beyond the end stops at the end", 95, 500, 95, 5},
        {"out before in plays the row whole", 50, 20, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlaylistTimelineMap map = MapPlaylistToTimeline({{100, 25.0, c.in, c.out}}, true);
        ASSERT_EQ(map.segments.size(), 1u);
        EXPECT_EQ(map.segments[0].first_frame, c.first);
        EXPECT_EQ(map.segments[0].frame_count, c.count);
        EXPECT_EQ(map.retimed_rows, 0);
    }
    EXPECT_EQ(MapPlaylistToTimeline({{100, 25.0, 10, 19}}, false).segments[0].frame_count, 100);
}

TEST(PlaylistTimelineMap, RetimedRowsAddUpWithoutDrift) {
    // Five 7-frame rows at 30 fps on a 24 fps timeline: 5.6 frames each, so
    // lengths alternate and the total is the exact 28, not 5 x 6 or 5 x 5.
    std::vector<TimelineMapRow> rows = {{1, 24.0}};
    for (int i = 0; i < 5; ++i) rows.push_back({7, 30.0});
    const PlaylistTimelineMap map = MapPlaylistToTimeline(rows, false);
    const int64_t lengths[] = {1, 6, 5, 6, 5, 6};
    for (std::size_t i = 0; i < map.segments.size(); ++i) EXPECT_EQ(map.segments[i].timeline_length, lengths[i]) << i;
    EXPECT_EQ(map.total_length, 29);
    // A row too short for a frame at the timeline's rate still lasts one.
    EXPECT_EQ(MapPlaylistToTimeline({{1, 24.0}, {1, 1000.0}}, false).segments[1].timeline_length, 1);
}

}  // namespace
