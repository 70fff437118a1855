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
    int width = 0;   // of its current video mode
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
// Its refresh rate in hertz; 60 when unknown.
double MonitorRefreshRate(GLFWwindow* window);

// A system window the interface library asks for, to hold detached panels.
struct ViewportWindowFacts {
    uint32_t id = 0;
    std::string window_name;         // the interface window it was made for; empty for none
    std::vector<std::string> held;   // the names of the windows it holds
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    uint32_t viewport_flags = 0;
    uint32_t window_flags = 0;
};

// A window's identity: its name from "###" on when it has one, else the
// whole name; "-" for no name.
std::string WindowIdText(const std::string& window_name);

// Lines told of such windows in one run; the last one says so.
inline constexpr int32_t kMostViewportWindowLines = 64;
// "[Viewport] a system window of its own for "<id>" holding "a", "b"
// (viewport 0x0000002A): at 10,20, 640 x 480, viewport flags 0x3, window
// flags 0x20", the `line_number`-th such line of the run (from 1); "" past
// kMostViewportWindowLines. The interface library in use opens none (it has
// no multi-viewport support), so the player never logs one.
std::string DescribeViewportWindow(const ViewportWindowFacts& viewport, int32_t line_number);
