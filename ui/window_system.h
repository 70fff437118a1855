#pragma once
// The window system as the main loop meets it between two frames: its clock,
// its event queue, the monitor under the window and the presenting of a
// frame. The loop's wait and frame end reach it through WindowSystem, so
// their decisions run without a window; tests hand in a fake clock and queue.
#include <cstdint>

// What drawing a finished interface frame would do to the window.
enum class FinishedFrame {
    kChanges,
    // The same draw lists as the frame on screen, the window neither resized
    // nor uncovered since.
    kSame,
    // It draws a popup its own build closed (a menu's entry chosen), or a
    // window with a scroll bar its own content takes away or now needs: the
    // next frame shows the window as the choice, or its content, leaves it.
    kOutdated,
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    virtual double Now() = 0;                             // the window system's clock, seconds
    virtual void PollEvents() = 0;                        // processes pending events, no wait
    virtual void WaitEvents(double timeout_seconds) = 0;  // waits for events up to the time-out
    virtual bool HasQueuedInput() = 0;                    // the interface has queued input events
    // Finishes the interface frame; answers what drawing it would do.
    virtual FinishedFrame FinishInterfaceFrame() = 0;
    // Draws the finished frame into the window's framebuffer (viewport set
    // to the framebuffer, cleared first).
    virtual void RenderInterface() = 0;
    virtual double MonitorRefreshRate() = 0;  // Hz of the monitor holding the window (60 when unknown)
    // False for a display without vertical blanks (one that reports 0 Hz, as
    // a virtual display does): its swaps never wait, however slow they are.
    virtual bool DisplayHasRefresh() = 0;
    virtual void PrepareSwap() = 0;  // swap interval and full-screen refit
    virtual void SwapBuffers() = 0;
    virtual void FlushCompositor() = 0;      // waits for the desktop compositor when the swap asks it
    virtual void Sleep(double seconds) = 0;  // the frame pacer's own timer
};
