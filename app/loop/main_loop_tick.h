#pragma once
// The window-system pieces of a tick: the wait hooks of the player's window,
// the start of the interface frame and the viewport window the picture,
// overlays and pointer work draw into.
#include <cstdint>

#include "app/shared/main_loop_state.h"
#include "app/loop/main_loop_wait.h"

// The wait hooks of the player's window: the window library's clock, poll and
// event wait, with the interface's queued characters as queued input.
MainLoopWaitHooks PlayerMainLoopWaitHooks();

// Starts the interface frame (back ends first, then the interface).
void BeginInterfaceFrame();

// The viewport fills the window right of the left column and above the
// bottom strip; without docking it is one fixed window. Begin records its content area as the picture rectangle.
void BeginViewportWindow(MainLoopState& state, float bottom_strip_height = 0.0f, float left_column_width = 0.0f,
                         float top_strip_height = 0.0f, float right_column_width = 0.0f);
void EndViewportWindow();

// The applied theme's viewer background (packed RGBA), behind and around the picture.
uint32_t ViewerBackgroundColour();
