#pragma once
// The automation commands that drive playback as the transport buttons do:
// play, pause, reverse-play, seek, step-frame, in and out points, looping, quit.
#include <vector>

#include "app/commands/command_entry.h"

std::vector<CommandEntry> TransportCommands();
