/*
 * Groups clips into drawable spans in one pass over the list, which has to be in start order for
 * the spans to run left to right.
 */
#include "playback/edit/timeline_segments.h"

#include <algorithm>

std::vector<TimelineSpan> MergeTimelineSegments(const std::vector<TimelineClipExtent>& clips, float width,
                                                float minimum) {
    int64_t total = 0;
    for (const TimelineClipExtent& clip : clips) total = std::max(total, clip.start + clip.length);
    std::vector<TimelineSpan> spans;
    if (total <= 0 || width <= 0.0f || clips.empty()) return spans;
    const auto x_of = [&](int64_t frame) {
        return static_cast<float>(static_cast<double>(frame) * width / static_cast<double>(total));
    };
    const auto end_of = [&](std::size_t i) { return x_of(clips[i].start + clips[i].length); };
    for (std::size_t first = 0; first < clips.size();) {
        TimelineSpan span;
        span.start_x = x_of(clips[first].start);
        // With width 100, minimum 10 and lengths 5, 5 and 90, the first span takes two clips and
        // ends at 10; the third clip fills 10 to 100.
        std::size_t last = first;
        while (last + 1 < clips.size() && end_of(last) - span.start_x < minimum) ++last;
        // The last span takes the width itself, so float rounding leaves no gap at the right edge.
        span.end_x = last + 1 == clips.size() ? width : end_of(last);
        span.first_clip = static_cast<int32_t>(first);
        span.last_clip = static_cast<int32_t>(last);
        spans.push_back(span);
        first = last + 1;
    }
    // With lengths 95 and 5 the second span is only 5 wide, so one span from 0 to 100 remains.
    if (spans.size() >= 2 && spans.back().end_x - spans.back().start_x < minimum) {
        spans[spans.size() - 2].end_x = spans.back().end_x;
        spans[spans.size() - 2].last_clip = spans.back().last_clip;
        spans.pop_back();
    }
    return spans;
}
