#pragma once
// The automation commands of memory and decoding: the RAM limit, the RAM
// report, the cache of one clip, hardware decoding, the slow-decode rule,
// the video-memory ring, the GPU decoding switches, whole-playlist preload,
// full quality and the RAM fit's suggestion. (The compression cache's, which
// are answered off the main loop, are app/automation/cache_commands.h.)
#include <vector>

#include "app/commands/command_entry.h"

std::vector<CommandEntry> MemoryCommands();
