#pragma once
// Where clip probe results wait for the main loop, and the wait of the main
// loop's media-loading step that a new result ends early.
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include <concurrentqueue/concurrentqueue.h>

#include "media/readers/picture_attributes_probe.h"

using ClipProbeResultQueueType = moodycamel::ConcurrentQueue<SequenceLogic::ClipProbeResult>;

// The process-wide queue (room for 1024 results at start): probe threads
// push, the main loop's media-loading step drains it.
ClipProbeResultQueueType& ClipProbeResultQueue();

// The main loop waits on this up to 20 ms before its next frame is due.
struct MainLoopPacingWaitState {
    std::mutex mutex;
    std::condition_variable wake;
};
MainLoopPacingWaitState& MainLoopPacingWait();

// Ends a pacing wait in progress: the mutex is taken and let go first, so a
// waiter between its check and its wait cannot miss the broadcast.
void EndMainLoopPacingWait();

// Queues the result, wakes the main loop with the clip-probe reason through
// `requestWake` (the main loop's RequestMainLoopWake) and ends a pacing wait.
void DeliverClipProbeResult(SequenceLogic::ClipProbeResult&& result, void (*requestWake)(uint32_t reason));
