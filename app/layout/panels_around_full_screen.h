#pragma once
// The panels around full screen, once a tick after the keyboard commands:
// what is saved and given back on entering and leaving full screen, the two
// panel commands, and the slides of the timeline and the side panels while
// auto-hide runs. Main thread.

struct MainLoopState;
struct WindowChromeState;
struct KeyboardReading;

void RunPanelsAroundFullScreen(MainLoopState& state, WindowChromeState& chrome, const KeyboardReading& keys);
