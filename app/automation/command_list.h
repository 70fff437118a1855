#pragma once
// Every automation command declared as an entry, from one list: the player
// registers them and docs/automation.md is written from them.
#include <vector>

#include "app/commands/command_entry.h"

std::vector<CommandEntry> AutomationCommandEntries();
