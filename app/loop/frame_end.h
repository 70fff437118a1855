#pragma once
// The end of every tick after the interface is built: render the interface,
// record the next wait's inputs, pace and count the frame, then swap and
// flush. The guest stream took its picture and asked for its wake just
// before (PublishShownFrame). The window and the GL work come in as a hooks
// record (GlfwFrameEndHooks for the running player; fakes in tests), since
// the window system's clock and swaps are a real peer a test must cut.
#include <functional>

#include "app/playback/frame_pacing.h"
#include "foundation/debug_log.h"  // LogSink

struct MainLoopState;
struct GLFWwindow;
struct ThemeColour;

struct FrameEndHooks {
    std::function<double()> clock;  // window-system clock, seconds; required
    // Finishes the interface frame and draws it into the window's framebuffer
    // (viewport set to the framebuffer, cleared to the viewport background).
    std::function<void()> render;
    std::function<double()> monitor_refresh_rate;  // Hz of the monitor holding the window (60 when unknown)
    // False for a display without vertical blanks (one that reports 0 Hz, as
    // a virtual display does): its swaps never wait, however slow they are.
    std::function<bool()> display_has_refresh;
    std::function<void(bool playing)> publish_playing;
    std::function<void()> prepare_swap;  // swap interval and full-screen refit
    std::function<void()> swap_buffers;
    std::function<void()> flush_compositor;  // waits for the desktop compositor when the swap asks it
    std::function<void(double seconds)> sleep;  // the pacer's own timer
    LogSink verbose_log;                        // WriteVerboseLog when empty
};

// What the rest of the tick knows about this frame.
struct FrameEndFacts {
    bool busy = false;  // an item active, text input, a mouse button down, a switch or a fresh decode pending
    bool playback_advances = false;
    double next_frame_due = -1.0;  // window-system seconds; -1 when not advancing
    double clip_rate = 0.0;
    PacingFacts pacing;
};

// Last in the tick, after the write-back and the re-grade uploads: renders,
// records the inputs of the next wait, paces and counts the frame, publishes
// the playing flag, and swaps. While swaps do not wait for the display the
// pacer's own timer is waited out first.
void PresentFrame(MainLoopState& state, FramePacingState& pacing, const FrameEndFacts& facts,
                  const FrameEndHooks& hooks);

// The window library's and the interface's hooks for `window`: interface
// render with the OpenGL back end over `background` (the theme's viewport
// background; black when empty), `MonitorRefreshRate` (60 under a
// virtual display's 0 Hz), swap interval 1, buffer swap, the compositor wait
// and a thread sleep. The playing flag is the caller's to add.
FrameEndHooks GlfwFrameEndHooks(GLFWwindow* window, std::function<ThemeColour()> background);
// Logs whether every step of the frame end is installed.
void CheckFrameEndHooks(const FrameEndHooks& hooks);
// The running player's step just before the swap (its `prepare_swap`).
void UpdateWindowPresentState(GLFWwindow* window);
