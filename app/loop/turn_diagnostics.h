#pragma once
// Diagnostics of the main loop's turns: the "[SlowTurn]" line of a slow turn,
// the line telling of a system window the interface opens for a detached
// panel, and the monitor that holds the window with its refresh rate. Main
// thread only.
#include <cstdint>
#include <string>
#include <vector>

struct GLFWwindow;

// At the top of each turn: logs the "[SlowTurn]" line of the turn that ended
// (waited: seconds slept for events in it) and starts the next one.
void BeginLoopTurn(double now, double waited, bool playing, int32_t frame);
// Stamps a phase of the current turn (0 swap .. 6 render + present).
void MarkLoopTurnPhase(int phase, double now);
// The interface frame's two stamps: its new frame (4) and its render (6).
inline void MarkStage4(double now) { MarkLoopTurnPhase(4, now); }
inline void MarkStage6(double now) { MarkLoopTurnPhase(6, now); }
// Frames drained into the RAM cache this turn.
void CountDrainedFrames(int32_t frames);

struct MonitorPlace {
    int x = 0;
    int y = 0;
    int width = 0;  // of its current video mode
    int height = 0;
    int refresh = 0;  // Hz as reported; 0 unknown
};

// The index of the monitor that holds a window: the one it is full screen on
// (full_screen_on, -1 none), else the first whose rectangle holds the
// window's centre, else the primary one (primary, -1 none).
int MonitorHoldingWindow(const std::vector<MonitorPlace>& monitors, int full_screen_on, int primary, int window_x,
                         int window_y, int window_width, int window_height);
// A reported refresh rate, with 60 Hz for none or 0 Hz (virtual displays).
double RefreshRateOrDefault(int reported);

// The monitor that holds the window (nullptr: the primary one), as the
// windowing library lists them; nullptr when there is none.
struct GLFWmonitor* MonitorOfWindow(GLFWwindow* window);
// Its refresh rate in hertz; 60 when unknown. Kept, and read again after the
// window system reports a change of the window's figures.
double MonitorRefreshRate(GLFWwindow* window);
// Whether that monitor reports a refresh rate at all (virtual displays do not).
bool MonitorReportsRefresh(GLFWwindow* window);
// A video mode changed on the same monitor reports nothing: the kept reading
// is read again when older than this, at the end of a turn that showed a
// frame (NoteFrameShownForMonitor, at the swap), so that neither the frame
// nor what the turn logged waits on it.
inline constexpr double kMonitorRereadSeconds = 2.0;
void NoteFrameShownForMonitor();
void RereadMonitorWhenStale(GLFWwindow* window, double now);
