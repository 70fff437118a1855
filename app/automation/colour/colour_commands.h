#pragma once
// The automation commands of the colour pipeline: track A's input colour
// space, the OpenColorIO display, view and look, and a row's ASC CDL.
#include <vector>

#include "app/commands/command_entry.h"

std::vector<CommandEntry> ColourSpaceCommands();
