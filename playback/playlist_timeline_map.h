#pragma once
// The playlist laid end to end on one timeline: where each row's frames start
// and how long they last there. Rows at another rate than the timeline are
// retimed so the running total stays exact over many rows.
#include <cstdint>
#include <vector>

// What the map needs of a row.
struct TimelineMapRow {
    int32_t frames = 0;
    double fps = 0.0;
    int32_t in_point = -1;  // -1 none
    int32_t out_point = -1;
};

struct TimelineMapSegment {
    int32_t row = -1;
    int32_t first_frame = 0;
    int32_t frame_count = 0;
    int64_t timeline_start = 0;
    int64_t timeline_length = 0;
    double row_fps = 0.0;
};

struct PlaylistTimelineMap {
    std::vector<int32_t> segment_of_row;  // -1 for a row without frames
    std::vector<TimelineMapSegment> segments;
    double timeline_fps = 0.0;  // the first usable row rate; 0 when none
    int64_t total_length = 0;
    int32_t retimed_rows = 0;
};

// Each row with frames gets one segment after the previous: its in..out range
// when `use_in_out` (an out point before the in point plays the row whole),
// lasting its frame count at the timeline's rate, or round(count x timeline
// fps / row fps) of accumulated exact time (at least 1) when its rate differs.
PlaylistTimelineMap MapPlaylistToTimeline(const std::vector<TimelineMapRow>& rows, bool use_in_out);
