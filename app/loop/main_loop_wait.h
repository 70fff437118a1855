#pragma once
// The main loop's wait at the top of every tick: poll the window system when
// something is moving, otherwise sleep in its event wait until the next
// playback frame is due, a requested wake time comes, another thread wakes the
// loop (the wake word), or the 1 s safety time-out ends. The window system and
// the clocks come in as callables so the decision runs without a window.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/shared/frame_wait_state.h"
#include "ui/window_system.h"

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

// Sleeps or polls once per tick as described at the top; records why it ended.
// Paused, a wake for finished pictures alone first takes the row cards
// waiting (`take_row_cards`, which the pictures' worker thread fills); when it
// answers that none of them shows on screen, the wait goes on without a
// frame. Empty: every such wake is drawn.
void WaitForNextFrame(FrameWaitState& state, WindowSystem& window, const std::function<bool()>& take_row_cards = {});

// The frame end: stores the inputs of the next wait, moves in this frame's
// animation and wake-time requests, lowers forced polls and appends `now` to
// the frame-time ring.
void EndTickBookkeeping(FrameWaitState& state, double now, bool playing, double next_frame_due, double clip_rate,
                        double refresh_rate, bool busy);

// The redraws noted since the start, never capped (the ring keeps the last 512).
inline uint64_t RedrawCount(const FrameWaitState& state) { return state.total_frames; }

// Before the interface frame starts: queued input keeps the loop polling for
// a second after it.
void NoteInputTime(FrameWaitState& state, double now, bool has_queued_input);

// Makes a wake from any thread post an empty window event, ending the main
// thread's event wait. Empty installs the window library's own poster.
void InstallWindowSystemWake(std::function<void()> post_empty_event = {});
// Cleared first at shutdown: later wakes only set bits.
void RemoveWindowSystemWake();
