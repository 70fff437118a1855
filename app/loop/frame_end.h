#pragma once
// The end of every tick after the interface is built: render the interface,
// record the next wait's inputs, pace and count the frame, then swap and
// flush. The guest stream took its picture and asked for its wake just
// before (PublishShownFrame). The window and the GL work are reached through
// WindowSystem (GlfwWindowSystem for the running player; fakes in tests),
// since the window system's clock and swaps are a real peer a test must cut.
#include <atomic>
#include <memory>

#include "app/playback/frame_pacing.h"
#include "ui/window_system.h"

struct MainLoopState;
struct GLFWwindow;

// What the rest of the tick knows about this frame.
struct FrameEndFacts {
    bool busy = false;  // an item active, text input, a mouse button down, a switch or a fresh decode pending
    bool picture_pending = false;  // of those, the switch or the fresh decode
    // Pending, and a decoded frame came in after this tick took the decoded
    // frames: the next tick takes it, most likely the awaited picture.
    bool picture_landed = false;
    bool playback_advances = false;
    double next_frame_due = -1.0;  // window-system seconds; -1 when not advancing
    double clip_rate = 0.0;
    PacingFacts pacing;
};

// Last in the tick, after the write-back and the re-grade uploads: renders,
// records the inputs of the next wait, paces and counts the frame, publishes
// the playing flag to `playing_outlet`, and swaps. While swaps do not wait for
// the display the pacer's own timer is waited out first.
void PresentFrame(MainLoopState& state, FramePacingState& pacing, const FrameEndFacts& facts, WindowSystem& window,
                  std::atomic<bool>& playing_outlet);

// The window library's and the interface's window system for `window`:
// its clock, events and timed wait, the interface render with the OpenGL
// back end over black, `MonitorRefreshRate` (60 under a virtual display's
// 0 Hz), the swap interval, the colour pick's read before each buffer swap,
// the compositor wait and a sleep that answering wakes end.
std::unique_ptr<WindowSystem> MakeGlfwWindowSystem(GLFWwindow* window);
// The running player's step just before the swap (its `PrepareSwap`).
void UpdateWindowPresentState(GLFWwindow* window);
