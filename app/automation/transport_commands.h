#pragma once
// The automation commands that drive playback as the transport buttons do:
// play, pause, reverse-play, seek, step-frame, in and out points, looping, quit.
#include "app/automation/dispatch/command_dispatch.h"

// Adds "play", "pause", "seek", "reverse-play", "toggle-loop", "set-in",
// "set-out", "clear-in-out", "set-in-out-lock", "step-frame" and "quit".
void RegisterTransportCommands(CommandTable& table);
