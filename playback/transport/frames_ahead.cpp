/*
 * Picks the range that applies, then takes the signed distance in 64 bits and folds it into 0 to
 * length - 1.
 */
#include "playback/transport/frames_ahead.h"

int32_t FramesAheadInRange(int32_t frame_count, int32_t from, int32_t to, bool reverse, int32_t in_point,
                           int32_t out_point) {
    if (frame_count <= 0 || to < 0 || to >= frame_count) return -1;
    int64_t last = (out_point < 0 || out_point >= frame_count) ? frame_count - 1 : out_point;
    int64_t start = in_point < 0 ? 0 : in_point;
    if (start > last || from < start || from > last) {
        start = 0;
        last = frame_count - 1;
    }
    if (to < start || to > last) return -1;
    const int64_t length = last - start + 1;
    const int64_t distance = reverse ? static_cast<int64_t>(from) - to : static_cast<int64_t>(to) - from;
    // The remainder keeps the sign, so length is added: range 10 to 19, 18 to 12 forward, gives
    // -6, then 4.
    return static_cast<int32_t>(((distance % length) + length) % length);
}
