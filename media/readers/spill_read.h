#pragma once
// Reading a decoded frame back from its disk-cache spill file instead of
// decoding it again. The decode workers, the film threads and the thumbnail
// pre-generation call it before they decode.
//
// A spill file is trusted for nothing: its header must be complete, its sides
// sane, its sample type known and its byte count exactly width x height x
// bytes per pixel (three or four samples), matching the file's length.
// Anything else is refused and the caller decodes the frame instead.
#include <cstdint>

#include "media/cache/disk_cache.h"
#include "media/cache/memory_pool.h"
#include "model/frame_data.h"

// Largest side and pixel byte count a spill file may announce.
inline constexpr int32_t kMaxSpillSide = 65536;
inline constexpr uint64_t kMaxSpillBytes = 4294967296ull;  // 4 GiB

// Fills `frame` from the key's spill file; true when the frame now holds its
// pixels (width, height, GL type, scale, byte size, pixels, stamp, decode
// time, and four channels or three). Refused (false):
// - a null frame, the cache switched off or no spill file;
// - a file that is not a regular file or cannot be read;
// - a damaged header (see above);
// - `scale` > 0 that differs from the file's by more than 0.01;
// - `expectedStamp` not 0 while the file is of an older form or carries
//   another stamp.
// On success the file's modification time becomes now (trimming removes the
// least recently used files first) and reads of 4 MiB or more update the
// cache's read rate. With a pool, buffers come from it. After a refusal that
// happened while the pixels were read, the frame's fields are unspecified.
bool ReadSpillInto(DiskCache& cache, const FrameID& key, const FrameDataPtr& frame, float scale,
                   uint64_t expectedStamp, MemoryPool* pool);
