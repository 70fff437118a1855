#pragma once
// What the main loop's wait would do for the loop's inputs at a time: pure,
// so the wait (app/loop/main_loop_wait.h) and the status answer share it.
#include <cstdint>

#include "app/shared_state/frame_wait_state.h"

// What one wait does: poll without sleeping (pending work, recent input, or
// a sleep too short to be worth it), or sleep up to `timeout` seconds.
struct FrameWaitDecision {
    bool poll_only = false;
    double timeout = 0.0;
    FrameWaitMode kind = FrameWaitMode::Asleep;
};

// The decision for these inputs at `now`: recent input or pending work polls;
// playing polls each frame unless the clip is slow against the display, then
// sleeps until just after its next frame; idle sleeps up to 1 s; a requested
// wake time shortens any sleep.
FrameWaitDecision WaitDecision(const FrameWaitState& state, double now);

// The mode the wait would choose now for these inputs, without waiting.
FrameWaitMode DecideFrameWaitMode(const FrameWaitState& state, double now);

// The redraws noted since the start, never capped (the ring keeps the last 512).
inline uint64_t RedrawCount(const FrameWaitState& state) { return state.total_frames; }
