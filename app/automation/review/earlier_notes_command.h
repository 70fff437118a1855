#pragma once
// "earlier-notes": a pipeline tool's answer to "earlier-notes-request", read
// into the earlier-notes store of the shot it names.
#include <vector>

#include "app/commands/command_entry.h"

std::vector<CommandEntry> EarlierNotesCommands();
