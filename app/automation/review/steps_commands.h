#pragma once
// The automation command "steps": scripts build, change and read the Steps
// stack and view; every successful answer carries the whole state report.
#include <vector>

#include "app/commands/command_entry.h"

std::vector<CommandEntry> StepsCommands();
