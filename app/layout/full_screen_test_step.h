#pragma once
// "--fullscreen-test": what the hook does at a tick, counted from the start.
#include <cstdint>

// 0 nothing, 1 enter full screen, 2 leave it, 3 report success and close the window.
enum class FullScreenTestStep : int32_t { kNothing = 0, kEnter = 1, kLeave = 2, kFinish = 3 };
FullScreenTestStep FullScreenTestStepAt(int32_t tick);
