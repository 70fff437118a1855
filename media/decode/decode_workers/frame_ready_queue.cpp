#include "media/decode/decode_workers/frame_ready_queue.h"

FrameReadyQueue& FramesReady() {
    // Never destroyed: producers may still push while statics are torn down.
    static auto* const queue = new FrameReadyQueue();
    return *queue;
}
