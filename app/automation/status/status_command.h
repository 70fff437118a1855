#pragma once
// The "status" command of the running player: gathers the figures of the
// live player on the main thread and answers with the snapshot.
#include <vector>

#include "app/commands/command_entry.h"

std::vector<CommandEntry> StatusCommands();
