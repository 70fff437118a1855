/*
 * Maps loop modes to names and keeps the looping switch in step with the mode. Cycling and
 * toggling go through SetLoopMode, so both fields change together.
 */
#include "playback/transport/loop_modes.h"

namespace {

// Keeps an unknown mode from indexing past the name tables, which need one entry per mode in
// constant order.
int32_t KnownMode(int32_t mode) { return mode >= kLoopOff && mode <= kLoopPingPong ? mode : kLoopOff; }

}  // namespace

const char* LoopModeShortName(int32_t mode) {
    static const char* const kNames[] = {"Off", "Shot", "Playlist", "Ping-Pong"};
    return kNames[KnownMode(mode)];
}

const char* LoopModeMenuName(int32_t mode) {
    static const char* const kNames[] = {"Loop Off", "Single Video Loop", "Playlist Loop", "Ping-Pong Loop"};
    return kNames[KnownMode(mode)];
}

const char* StepsLookName(int32_t look) {
    if (look == 1) return "wipe";
    if (look == 2) return "difference";
    return "stack";
}

bool WrapsAtRangeEnd(bool looping, int32_t mode) { return looping && mode != kLoopPingPong; }

void SetLoopMode(LoopSettings& loop, int32_t mode) {
    loop.loop_mode = mode;
    loop.loop_playback = mode != kLoopOff;
}

void CycleLoopMode(LoopSettings& loop) {
    // Widened so INT32_MAX + 1 does not overflow. A negative mode can leave a negative remainder:
    // -7 gives -2, and adding 4 makes it 2.
    const int64_t next = (int64_t{loop.loop_mode} + 1) % 4;
    SetLoopMode(loop, static_cast<int32_t>(next < 0 ? next + 4 : next));
}

void TogglePingPong(LoopSettings& loop, int32_t return_mode) {
    if (loop.loop_mode != kLoopPingPong) {
        SetLoopMode(loop, kLoopPingPong);
        return;
    }
    SetLoopMode(loop, return_mode >= kLoopOff && return_mode <= kLoopPlaylist ? return_mode : kLoopSingleVideo);
}

void LoopNotePassage(LoopSettings& loop) {
    // Sets the switch even when the mode stays, since looping may have been turned off separately.
    if (loop.loop_mode != kLoopSingleVideo && loop.loop_mode != kLoopPingPong) loop.loop_mode = kLoopSingleVideo;
    loop.loop_playback = true;
}
