#pragma once
// Reading a decoded frame back from its disk-cache spill file instead of
// decoding it again. The decode workers, the film threads and the thumbnail
// pre-generation call it before they decode.
#include <cstdint>

#include "media/cache/disk_cache.h"
#include "media/cache/memory_pool.h"
#include "model/frame_data.h"

// Fills `frame` from the key's spill file: DiskCache::ReadSpillFile, which
// checks the file's key, shape, scale and stamp and tells what a refusal
// leaves behind.
bool ReadSpillInto(DiskCache& cache, const FrameID& key, const FrameDataPtr& frame, float scale, uint64_t expectedStamp,
                   MemoryPool* pool);
