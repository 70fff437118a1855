#pragma once
// The automation commands that talk to a production tracker.
#include <vector>

#include "app/commands/command_entry.h"

struct TrackerCommandArgs;

// The record the tracker reads, filled from a request's checked members.
TrackerCommandArgs TrackerArgsOf(const CommandArgs& args);

// The tracker commands: each screens its request for a secret before its
// members are checked.
std::vector<CommandEntry> TrackerCommands();
