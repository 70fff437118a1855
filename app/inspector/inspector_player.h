#pragma once
// What the inspector's tabs read and change of the running player: the
// loop's state (the playhead, the proxy tier and grade picks), the clip on
// screen and the clock's late frames, the review session (whether this seat
// grades), the pictures on screen, and the memory the cache tab reports and
// limits.
#include <cstdint>

class MemoryPool;
class RAMCache;
struct ClipFacts;
struct DisplayedFramesState;
struct MainLoopState;
struct PlaybackClockStepState;
struct SessionState;

struct InspectorPlayer {
    MainLoopState& state;
    ClipFacts& facts;
    const PlaybackClockStepState& clock;
    const SessionState& session;
    const DisplayedFramesState& shown;
    RAMCache* ram_cache;
    const MemoryPool* pool;
    int32_t decode_threads;
};
