#pragma once
// The picture to show in place of a frame the RAM cache does not hold yet, so
// that a missing frame never blanks the viewer, and the frame a locked track
// holds.
#include <cstdint>
#include <optional>
#include <string>

class RAMCache;
enum class ScreenSlot : int32_t;

// The frame a track is locked at, when its lock is set for this clip (a lock
// without a clip holds whatever is on the track).
std::optional<int32_t> LockedFrameFor(const RAMCache& cache, ScreenSlot slot, const std::string& path);

// While playing: -1 when the wanted frame is the one on screen; else the first
// ready frame of up to 3 ahead of `wanted` in the play direction (wanted + 1
// .. + 3 forward, - 1 .. - 3 in reverse), never below 0 and, when
// `bound_by_in_out`, never outside the in and out points (an in point of 0 or
// less and an out point below 0 bound nothing), stopping at the frame on
// screen; else the frame on screen when it is ready. Looking ahead shows the
// picture the playhead is about to reach instead of holding an older one.
// While paused: the highest cached frame at or below `wanted`, else the first
// cached frame listed. -1 when there is none.
int32_t NearestReadyFrame(const RAMCache& cache, const std::string& path, int32_t layer, int32_t wanted,
                          int32_t on_screen, bool playing, bool reverse, bool bound_by_in_out, int32_t in_point,
                          int32_t out_point);
