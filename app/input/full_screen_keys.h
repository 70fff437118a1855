#pragma once
// "Toggle Fullscreen" from the keyboard. Its second chord, Escape, only ever
// leaves full screen: out of full screen Escape belongs to the tools and
// dialogs, and an Escape a tool already took leaves full screen alone.
#include <cstdint>

#include "app/input/reading/keyboard_reading.h"
#include "app/shared_state/main_loop_state.h"

// The request "Toggle Fullscreen" makes: 0 (leave) in full screen, else 1
// (enter), or -1 (nothing) when the key pressed was Escape.
int32_t FullscreenToggleRequest(bool full_screen, bool escape_pressed);

// Sets `state.fullscreen_request` when the command fired this tick.
void RunFullScreenCommand(MainLoopState& state, const KeyboardReading& keys, bool full_screen, bool escape_taken);
