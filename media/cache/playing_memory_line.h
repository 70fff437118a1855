#pragma once
// The one-line memory summary the log gets every 30 s while playing, so that
// a log of a playback session shows how memory evolved.
#include <cstdint>
#include <string>

#include "media/cache/memory_budget_reading.h"

struct PlayingMemoryFigures {
    uint64_t cache_used = 0;
    uint64_t cache_limit = 0;
    uint64_t shortage_cap = UINT64_MAX;  // UINT64_MAX: the system's margin holds nothing back
    uint64_t process_private = 0;
    SystemMemoryReading system;
    uint64_t vram_usage = 0;
    uint64_t vram_budget = 0;  // 0: unknown
    uint64_t refused_allocations = 0;
};

// "[Memory] playing: cache 1.2 of 8.0 GB, process 2.1 GB; system: ...".
std::string FormatPlayingMemoryLine(const PlayingMemoryFigures& figures);

// Whether the line is due: while playing, at the first call and then once
// 30 s have passed since the last line. `last` is kept by the caller (-1 at first).
bool PlayingMemoryLineDue(bool playing, double now_seconds, double& last);
