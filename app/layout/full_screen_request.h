#pragma once
// The window's full screen entered or left as the toolbar, a key or a
// command asked this frame, and the "--fullscreen-test" hook that asks it
// while the clip plays. Main thread, at the frame's end.
#include <cstdint>

struct GLFWwindow;
struct MainLoopState;

// Carries out `state.fullscreen_request` (-1 none) on `window` and clears it.
void ApplyFullScreenRequest(MainLoopState& state, GLFWwindow* window);

// "--fullscreen-test" (`test_on`): full screen on and off again while the
// clip plays, then a normal close; each step is reported on standard output.
// `ticks` is the hook's count of ticks.
void RunFullScreenTestHook(bool test_on, int32_t& ticks, MainLoopState& state, GLFWwindow* window);
