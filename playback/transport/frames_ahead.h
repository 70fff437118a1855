#pragma once
// How far one frame of a clip lies ahead of another in the direction of play,
// wrapping inside the in/out range as looped playback does.
#include <cstdint>

// The distance from `from` to `to`, moving forward (backward with `reverse`)
// and wrapping inside [in, out]. An out point outside the clip means the last
// frame, a negative in point the first; an inverted range, or `from` outside
// it, means the whole clip. -1 when the count is 0 or less, or `to` lies
// outside the clip or the range.
int32_t FramesAheadInRange(int32_t frame_count, int32_t from, int32_t to, bool reverse, int32_t in_point,
                           int32_t out_point);
