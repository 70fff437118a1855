/*
 * Passes the start and length of each shot to MergeTimelineSegments and keeps the resulting
 * segments, so interface frames with the same edit and width reuse them.
 */
#include "playback/edit/edit_band_segments.h"

#include <cmath>

#include "playback/edit/timeline_segments.h"

std::vector<EditBandSegment> EditBandSegments(const EditTimeline& timeline, float width, float min_width) {
    std::vector<TimelineClipExtent> clips;
    clips.reserve(timeline.shots.size());
    for (const EditShot& shot : timeline.shots) clips.push_back({shot.start, shot.edit_length});
    std::vector<EditBandSegment> segments;
    for (const TimelineSpan& span : MergeTimelineSegments(clips, width, min_width))
        segments.push_back({span.start_x, span.end_x, span.first_clip, span.last_clip});
    return segments;
}

const std::vector<EditBandSegment>& EditBandSegmentsCache::Get(const EditTimeline& timeline, uint64_t identity,
                                                               float width) {
    // 199.6 and 200.4 both count as 200. A width that is not finite becomes 0, as llround has no
    // defined result for it.
    const int64_t whole = std::isfinite(width) ? std::llround(width) : 0;
    // The timeline itself is not compared, so a changed edit must come with a new identity.
    if (valid_ && identity == identity_ && whole == width_) return segments_;
    segments_ = EditBandSegments(timeline, static_cast<float>(whole), 1.0f);
    identity_ = identity;
    width_ = whole;
    ++recomputations_;
    valid_ = true;
    return segments_;
}
