/*
 * Hands the request straight to the disk cache and returns its answer unchanged.
 */
#include "media/readers/spill_read.h"

bool ReadSpillInto(DiskCache& cache, const FrameID& key, const FrameDataPtr& frame, float scale, uint64_t expectedStamp,
                   MemoryPool* pool) {
    return cache.ReadSpillFile(key, frame, scale, expectedStamp, pool);
}
