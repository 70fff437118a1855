#pragma once
// The automation commands of the session's tools: the chat, the laser
// pointer and its report, and the picture stream to web guests.
#include <vector>

#include "app/commands/command_entry.h"

std::vector<CommandEntry> SessionToolCommands();
