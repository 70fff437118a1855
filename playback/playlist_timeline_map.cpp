/*
 * Lays the playlist's rows end to end in one pass, after taking the timeline's rate from the first
 * usable row. Two totals run side by side: the whole positions handed out and the exact time,
 * whose fraction carries over to later retimed rows.
 */
#include "playback/playlist_timeline_map.h"

#include <algorithm>
#include <cmath>

namespace {

bool UsableFps(double fps) { return std::isfinite(fps) && fps >= 1.0 && fps <= 1000.0; }

double TimelineFps(const std::vector<TimelineMapRow>& rows) {
    for (const TimelineMapRow& row : rows)
        if (row.frames > 0 && UsableFps(row.fps)) return row.fps;
    return 0.0;
}

// First frame and count of the row's frames the timeline plays.
std::pair<int32_t, int32_t> PlayedRange(const TimelineMapRow& row, bool use_in_out) {
    // Needs at least one frame, which the caller ensures, because std::clamp requires 0 <= last.
    // Of 100 frames, in 20 and out 59 give {20, 40}; in 50 and out 30 give {0, 100}.
    int32_t first = 0, last = row.frames - 1;
    if (use_in_out) {
        const int32_t in = std::clamp(row.in_point, 0, last);
        const int32_t out = row.out_point < 0 || row.out_point > last ? last : row.out_point;
        if (out >= in) {
            first = in;
            last = out;
        }
    }
    return {first, last - first + 1};
}

}  // namespace

PlaylistTimelineMap MapPlaylistToTimeline(const std::vector<TimelineMapRow>& rows, bool use_in_out) {
    PlaylistTimelineMap map;
    map.timeline_fps = TimelineFps(rows);
    map.segment_of_row.assign(rows.size(), -1);
    double exact_position = 0.0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TimelineMapRow& row = rows[i];
        if (row.frames <= 0) continue;
        TimelineMapSegment segment;
        segment.row = static_cast<int32_t>(i);
        std::tie(segment.first_frame, segment.frame_count) = PlayedRange(row, use_in_out);
        // A row with an unusable rate is taken to run at the timeline's rate, so it is not
        // retimed.
        segment.row_fps = UsableFps(row.fps) ? row.fps : map.timeline_fps;
        segment.timeline_start = map.total_length;
        if (map.timeline_fps <= 0.0 || std::fabs(map.timeline_fps - segment.row_fps) < 0.001) {
            segment.timeline_length = segment.frame_count;
            exact_position += static_cast<double>(segment.frame_count);
        } else {
            // Rounding the running total keeps the error from adding up: on a 24 fps timeline,
            // three rows of 10 frames at 25 fps last 9.6 each and get 10, 9 and 10 positions.
            exact_position += static_cast<double>(segment.frame_count) * map.timeline_fps / segment.row_fps;
            const int64_t length = std::llround(exact_position) - map.total_length;
            segment.timeline_length = length > 0 ? length : 1;
            // A row that rounds to nothing still takes one position; the exact total moves along
            // with it, or the following rows would be measured from too early a point.
            if (length <= 0) exact_position = static_cast<double>(map.total_length + 1);
            ++map.retimed_rows;
        }
        map.total_length += segment.timeline_length;
        map.segment_of_row[i] = static_cast<int32_t>(map.segments.size());
        map.segments.push_back(segment);
    }
    return map;
}
