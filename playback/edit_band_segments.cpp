/*
 * Groups the timeline's shots into segments of a minimum width and keeps the last result.
 * EditBandSegments works from its arguments alone; the cache calls it only when the identity or
 * the width in whole pixels changes. The caller has to pass a new identity whenever the timeline
 * differs, since its contents are not compared.
 */
#include "playback/edit_band_segments.h"

#include <cmath>

std::vector<EditBandSegment> EditBandSegments(const EditTimeline& timeline, float width, float min_width) {
    std::vector<EditBandSegment> segments;
    if (!(width > 0.0f) || timeline.total <= 0 || timeline.shots.empty()) return segments;
    const double scale = static_cast<double>(width) / static_cast<double>(timeline.total);
    const auto edge_at = [scale](int64_t position) { return static_cast<float>(static_cast<double>(position) * scale); };
    const auto clip_end = [&timeline](int32_t index) {
        const EditShot& clip = timeline.shots[static_cast<size_t>(index)];
        return clip.start + clip.edit_length;
    };
    const int32_t count = static_cast<int32_t>(timeline.shots.size());
    for (int32_t first = 0; first < count;) {
        EditBandSegment segment;
        segment.first_clip = first;
        segment.last_clip = first;
        segment.left = edge_at(timeline.shots[static_cast<size_t>(first)].start);
        segment.right = edge_at(clip_end(first));
        while (segment.right - segment.left < min_width && segment.last_clip + 1 < count) {
            ++segment.last_clip;
            segment.right = edge_at(clip_end(segment.last_clip));
        }
        segments.push_back(segment);
        first = segment.last_clip + 1;
    }
    // No shots follow the last segment, so a narrow one joins the segment before: with 100
    // positions on a width of 10 and a minimum of 1, shots of 95 and 5 are 9.5 and 0.5 wide and
    // become one segment from 0 to 10.
    if (segments.size() > 1 && segments.back().right - segments.back().left < min_width) {
        // This is a copy because pop_back destroys the element.
        const EditBandSegment last = segments.back();
        segments.pop_back();
        segments.back().right = last.right;
        segments.back().last_clip = last.last_clip;
    }
    return segments;
}

const std::vector<EditBandSegment>& EditBandSegmentsCache::Get(const EditTimeline& timeline, uint64_t identity,
                                                               float width) {
    const int64_t whole = std::isfinite(width) ? std::llround(width) : 0;
    if (valid_ && identity == identity_ && whole == width_) return segments_;
    // Uses the rounded width so that the result fits the key: 639.8 and 640.3 both give the
    // segments for 640.
    segments_ = EditBandSegments(timeline, static_cast<float>(whole), 1.0f);
    identity_ = identity;
    width_ = whole;
    ++recomputations_;
    valid_ = true;
    return segments_;
}
