#pragma once
// The automation commands of memory and decoding: the RAM limit, the RAM
// report, the cache of one clip, hardware decoding, the slow-decode rule, the
// compression cache (answered off the main loop, app/automation/cache_commands.h)
// and the switches of subsystems this build does not have yet (video-memory
// ring, GPU decoding, whole-playlist preload, full quality), which check
// their arguments and then say what is missing.
struct CommandTable;
struct PlayerLoop;

void RegisterMemoryCommands(CommandTable& table, PlayerLoop& loop);
