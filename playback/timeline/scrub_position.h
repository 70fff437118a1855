#pragma once
// Where the playhead sits on a timeline strip and which frame a point of the
// strip picks: the first frame at the left edge, the last at the right edge.
#include <cstdint>

// The frame at `x` pixels from the strip's left edge: round((count - 1) x /
// width) (with count - 1 at least 1), kept within 0..count - 1; 0 when the
// count or the width is not positive.
int32_t ScrubIndexAt(float x, float width, int64_t count);

// The same mapping, for the strips that scrub by it.
int32_t FrameAtStripX(float x, float width, int64_t count);

// The playhead line's x: frame / max(count - 1, 1) x width + left.
float PlayheadX(int64_t frame, int64_t count, float strip_left, float strip_width);

// The playback range's edges on a strip: the left edge of the in frame's cell
// and the right edge of the out frame's (a frame is a cell of width / count);
// both at `left` for an empty clip.
struct RangeEdgesX {
    float in_x = 0.0f;
    float out_x = 0.0f;
};
struct PlaybackRange;
RangeEdgesX RangeEdgesOnStrip(const PlaybackRange& range, int64_t count, float left, float width);
