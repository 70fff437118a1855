#pragma once
// The "dictation" and "dictation-inject" automation commands.
#include <vector>

#include "app/automation/dispatch/command_entry.h"

std::vector<CommandEntry> DictationCommands();
