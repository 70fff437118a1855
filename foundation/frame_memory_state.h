#pragma once
// Per-thread facts about frame memory. The threads that fill frame buffers
// (the film threads and the decode workers) mark themselves at their start:
// only they take part in the allocation-refusal test hook, and the memory-
// refusal handling reads how many frames the thread has handed out.
#include <cstdint>

struct ThreadFrameMemoryState {
    bool isFrameMemoryThread = false;  // set at the start of a film thread or decode worker
    uint64_t framesHandedOut = 0;      // raised by every frame a decoder hands to its caller
};

// The calling thread's state (thread-local, zeroed for every new thread).
ThreadFrameMemoryState& CurrentThreadFrameMemory();
