#pragma once
// The automation commands that open media and playlist files, edit the
// playlist and simulate a file drop.
#include <vector>

#include "app/commands/command_entry.h"

std::vector<CommandEntry> LoadingCommands();
