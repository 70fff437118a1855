#pragma once
// The automation command "set-channel": the channel view of one or both tracks.
// ParseIpcTrackArg, which its handlers and others share, is one of the
// shared argument readers.
#include <vector>

#include "app/commands/command_entry.h"
#include "automation/ipc_arguments.h"

std::vector<CommandEntry> ChannelCommands();
