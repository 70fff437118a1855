/*
 * Gives each thread its own state, created on first use, so access needs no lock.
 */
#include "foundation/frame_memory_state.h"

ThreadFrameMemoryState& CurrentThreadFrameMemory() {
    thread_local ThreadFrameMemoryState state;
    return state;
}
