#pragma once
// The playback range: the in and out points that playback loops between. They
// stay when the clip changes until someone changes them; every frame the
// timeline keeps them inside the clip on screen.
#include <cstdint>

struct PlaybackRange {
    int32_t in_point = 0;    // frame index, 0-based
    int32_t out_point = -1;  // frame index; -1 means the last frame

    bool operator==(const PlaybackRange&) const = default;
};

// The process's one range. Main thread.
PlaybackRange& CurrentPlaybackRange();

// Keeps the range inside a clip of `frame_count` frames: an in point below 0
// becomes 0 and one at or beyond the count the last frame; an out point below
// 0 or at or beyond the count becomes the last frame; then an out point before
// the in point swaps with it. A count of 0 or less leaves the range alone (there
// is no frame to clamp to).
void ClampInOutPoints(PlaybackRange& range, int64_t frame_count);
void ClampInOutPoints(int64_t frame_count);

// The frames in the range: out - in + 1, and 1 when that is not positive.
int64_t RangeSelectionLength(const PlaybackRange& range);
