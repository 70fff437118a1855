#pragma once
// The picture to show in place of a frame the RAM cache does not hold yet, so
// that a missing frame never blanks the viewer.
#include <cstdint>
#include <string>

class RAMCache;

// While playing: the first of up to 3 frames behind `wanted` in the play
// direction (wanted - 1 .. - 3 forward, + 1 .. + 3 in reverse) that is cached
// and usable, never below 0, never outside the in and out points when
// `in_out_apply` (an out point below 0 is the last frame), stopping at the
// frame on screen; else the frame on screen when it is cached and usable.
// While paused: the highest cached frame at or below `wanted`, else the first
// cached frame listed. -1 when there is none.
int32_t NearestShowableFrame(const RAMCache& cache, const std::string& path, int32_t layer, int32_t wanted,
                             int32_t on_screen, bool playing, bool reverse, bool in_out_apply, int32_t in_point,
                             int32_t out_point);
