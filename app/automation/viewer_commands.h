#pragma once
// The automation commands of the viewer, the sound and the track grades:
// zoom, pan, fit, flip, volume and mute, the frame rate and start frame,
// exposure, gamma, layers and the proxy tier.
#include <vector>

#include "app/commands/command_entry.h"

std::vector<CommandEntry> ViewerCommands();
