#pragma once
// The "dictation" and "dictation-inject" automation commands.
#include <vector>

#include "app/commands/command_entry.h"

std::vector<CommandEntry> DictationCommands();
