#pragma once
// The automation command "system-info": the player's build, machine, graphics
// and libraries, cleaned of the user's names and paths.
#include <vector>

#include "app/commands/command_entry.h"

std::vector<CommandEntry> SystemInfoCommands();

struct AboutInfo;
// The record the command answers with (the About window shows it too).
AboutInfo CollectSystemInfo();
