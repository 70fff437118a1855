/*
 * Holds the probe result queue and the pacing wait as statics made on first use, and hands results
 * over through both.
 */
#include "playlist/clip_probe_results.h"

#include <utility>

ClipProbeResultQueueType& ClipProbeResultQueue() {
    static ClipProbeResultQueueType queue(1024);
    return queue;
}

MainLoopPacingWaitState& MainLoopPacingWait() {
    static MainLoopPacingWaitState state;
    return state;
}

void EndMainLoopPacingWait() {
    MainLoopPacingWaitState& state = MainLoopPacingWait();
    { std::lock_guard<std::mutex> guard(state.mutex); }
    state.wake.notify_all();
}

void DeliverClipProbeResult(SequenceLogic::ClipProbeResult&& result, void (*requestWake)(uint32_t reason)) {
    // Queued before either wake-up, so a main loop that wakes because of it finds the result.
    ClipProbeResultQueue().enqueue(std::move(result));
    if (requestWake) requestWake(kWakeClipProbeResult);
    EndMainLoopPacingWait();
}
