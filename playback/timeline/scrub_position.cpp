/*
 * Converts between frames and strip pixels in two ways. Scrubbing and the playhead treat frames as
 * points with count - 1 gaps between them, while the range edges treat them as count cells, so a
 * playhead and a range edge for the same frame can differ in x.
 */
#include "playback/timeline/scrub_position.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "playback/transport/playback_range.h"

namespace {

// At least 1, so a single frame does not divide by zero.
int64_t Divisor(int64_t count) { return std::max<int64_t>(count - 1, 1); }

}  // namespace

int32_t ScrubIndexAt(float x, float width, int64_t count) {
    if (count <= 0 || !(width > 0.0f) || std::isnan(x)) return 0;
    // Double keeps the mapping frame-accurate on clips with millions of frames.
    const double picked = std::round(static_cast<double>(Divisor(count)) * static_cast<double>(x) / width);
    const int64_t last = std::min<int64_t>(count - 1, std::numeric_limits<int32_t>::max());
    // Both bounds are tested before the cast, since converting an out-of-range double to int32_t
    // is undefined.
    if (!(picked > 0.0)) return 0;
    if (picked >= static_cast<double>(last)) return static_cast<int32_t>(last);
    return static_cast<int32_t>(picked);
}

int32_t FrameAtStripX(float x, float width, int64_t count) { return ScrubIndexAt(x, width, count); }

float PlayheadX(int64_t frame, int64_t count, float strip_left, float strip_width) {
    return static_cast<float>(static_cast<double>(frame) / static_cast<double>(Divisor(count)) * strip_width) +
           strip_left;
}

RangeEdgesX RangeEdgesOnStrip(const PlaybackRange& range, int64_t count, float left, float width) {
    if (count <= 0) return RangeEdgesX{left, left};
    const double c = static_cast<double>(count);
    // The + 1 takes the out edge past its own cell: 0..99 of 100 frames fills the whole width.
    return RangeEdgesX{static_cast<float>(range.in_point / c * width + left),
                       static_cast<float>((range.out_point + 1.0) / c * width + left)};
}
