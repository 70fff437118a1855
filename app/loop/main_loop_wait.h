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

#include "app/shared_state/frame_wait_decision.h"
#include "app/shared_state/frame_wait_state.h"
#include "ui/window_system.h"

// Sleeps or polls once per tick as described at the top; records why it ended.
// Paused, a wake for finished pictures alone first takes the row cards and
// contact-sheet pictures waiting (`take_row_cards`, which the pictures' worker
// threads fill); when it answers that none of them shows on screen, the wait
// goes on without a frame. Empty: every such wake is drawn.
void WaitForNextFrame(FrameWaitState& state, WindowSystem& window, const std::function<bool()>& take_row_cards = {});

// The frame end: stores the inputs of the next wait, moves in this frame's
// animation and wake-time requests, lowers forced polls and appends `now` to
// the frame-time ring.
void EndTickBookkeeping(FrameWaitState& state, double now, bool playing, double next_frame_due, double clip_rate,
                        double refresh_rate, bool busy);

// Before the interface frame starts: queued input keeps the loop polling for
// a second after it.
void NoteInputTime(FrameWaitState& state, double now, bool has_queued_input);

// Makes a wake from any thread post an empty window event, ending the main
// thread's event wait. Empty installs the window library's own poster.
void InstallWindowSystemWake(std::function<void()> post_empty_event = {});
// Cleared first at shutdown: later wakes only set bits.
void RemoveWindowSystemWake();
