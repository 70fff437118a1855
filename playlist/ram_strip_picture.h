#pragma once
// A strip picture of an image sequence taken from a frame the RAM cache
// already holds, so a clip the viewer has read is not read again from disk.
// A cached frame serves only when it is a real CPU picture of the file as it
// is now (same change stamp), of a sample type the strip's own read would
// give, and large enough: float pictures come back at one tenth of the full
// picture, 8-bit ones 160 wide.
#include <cstdint>
#include <string>

#include "playlist/row_thumbnail_worker.h"

class RAMCache;
struct FrameID;

// What the sequence job tells ThumbnailFromRamFrame about the file.
struct RamThumbnailQuery {
    bool wants_float = false;  // the strip reads this file as floats (exr, kvbx, dpx)
    bool is_precise = false;   // more than 8 bits a sample
    bool is_png_or_jpeg = false;
    bool skip_ram = false;    // alpha may matter and cached frames dropped it
    uint64_t file_stamp = 0;  // ClipFileStamp of the file now; 0 unknown
};

// Why the cache could not serve (0 served).
enum RamThumbnailCode : int32_t {
    kRamThumbnailServed = 0,
    kRamThumbnailNotHeld = 1,
    kRamThumbnailFailedFrame = 2,
    kRamThumbnailGpuFrame = 3,
    kRamThumbnailStaleFile = 4,
    kRamThumbnailWrongType = 5,
    kRamThumbnailTooSmall = 6,
    kRamThumbnailBadBuffer = 7,
    kRamThumbnailSkipped = 8,
};

// The query for one file of a sequence; `alpha_may_matter` while the job has
// not yet seen a file without alpha.
RamThumbnailQuery RamThumbnailQueryFor(const std::string& file, bool alpha_may_matter, bool load_alpha);

// The cached frame `key` as a float RGBA strip picture. `scale` gets the
// frame's proxy scale for a float query (left alone for an 8-bit one).
int32_t ThumbnailFromRamFrame(const RAMCache& cache, const FrameID& key, const RamThumbnailQuery& query,
                              FloatThumbnail& out, float& scale);
