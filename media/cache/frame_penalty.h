#pragma once
// How much a held frame is worth keeping, as a penalty: 0 for the frame
// playback shows next, growing with the distance playback still has to go to
// reach it, and jumping by 10000 for frames playback reaches last (behind the
// playhead, or in the far half of a loop). Pure functions of the playback
// context; the cache adds its steps for other clips and layers.
#include <cstdint>

struct PlaybackHint;

// Without a play range: distance from playhead `p` in a clip of `n` frames.
int32_t PlainPenalty(int32_t frame, int32_t playhead, int32_t frame_count, bool reverse, bool loop);

// With the play range on: frames outside [in, out] weigh 19999; the others by
// their distance through the range in play direction, scaled into 0..9998 for
// long ranges, with a window of just-played frames as cheap as those ahead.
int32_t RangePenalty(int32_t frame, int32_t playhead, int32_t frame_count, const PlaybackHint& range);
