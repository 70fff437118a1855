#pragma once
// The automation commands of A/B compare and its settings: toggle and flip,
// labels, the Metadata tab's track, start-frame alignment, playlist
// playback, B's version preload and track B's file, pin and versions.
#include <vector>

#include "app/commands/command_entry.h"

std::vector<CommandEntry> CompareSettingsCommands();
