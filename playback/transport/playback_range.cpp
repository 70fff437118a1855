/*
 * Holds the one playback range, clamps it to a clip and measures it.
 */
#include "platform/main_thread.h"
#include "playback/transport/playback_range.h"

#include <algorithm>
#include <limits>
#include <utility>

PlaybackRange& CurrentPlaybackRange() {
    static PlaybackRange range;
    DOVRANE_MAIN_THREAD_STATIC(range);
    return range;
}

void ClampInOutPoints(PlaybackRange& range, int64_t frame_count) {
    if (frame_count <= 0) return;
    // Capped at INT32_MAX because the points are 32-bit while the count is not.
    const int32_t last = static_cast<int32_t>(std::min<int64_t>(frame_count - 1, std::numeric_limits<int32_t>::max()));
    if (range.in_point < 0) range.in_point = 0;
    if (range.in_point > last) range.in_point = last;
    if (range.out_point < 0 || range.out_point > last) range.out_point = last;
    // Comes after both clamps, so swapped points are still inside the clip: 80 and 20 of 100
    // frames become 20 and 80.
    if (range.out_point < range.in_point) std::swap(range.in_point, range.out_point);
}

void ClampInOutPoints(int64_t frame_count) { ClampInOutPoints(CurrentPlaybackRange(), frame_count); }

int64_t RangeSelectionLength(const PlaybackRange& range) {
    // An out point of -1 is not resolved here: 0 to -1 gives 0, returned as 1, so clamp first.
    const int64_t length = int64_t{range.out_point} - int64_t{range.in_point} + 1;
    return length > 0 ? length : 1;
}
