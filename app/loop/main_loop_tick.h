#pragma once
// The window-system pieces of a tick: the wait hooks of the player's window
// and the start of the interface frame.
#include "app/loop/main_loop_wait.h"

// The wait hooks of the player's window: the window library's clock, poll and
// event wait, with the interface's queued characters as queued input.
MainLoopWaitHooks PlayerMainLoopWaitHooks();

// Starts the interface frame (back ends first, then the interface).
void BeginInterfaceFrame();
