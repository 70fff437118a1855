/*
 * Answers 0 on each call, which callers take as unknown.
 */
#include "media/cache/dedicated_video_memory.h"

uint64_t DedicatedVideoMemory() { return 0; }
