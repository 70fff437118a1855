#pragma once
// The ungraded pictures of track B's thumbnail strip, kept for the clip on
// screen only so its strip can be graded again without decoding: RGBA float
// pixels by layer and frame, at most 160 pixels wide and 256 MiB in all. A
// picture of another clip empties the store first. The main thread writes it
// under the frame index mutex it holds while entering notices.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

inline constexpr int32_t kStripMaxWidth = 160;
inline constexpr uint64_t kStripStoreMaxBytes = 256ull << 20;

struct ThumbnailStrip {
    std::vector<float> pixels;  // 4 values a pixel, rows top to bottom
    int32_t width = 0;
    int32_t height = 0;
};

struct ThumbnailStripStore {
    std::map<int32_t, std::map<int32_t, ThumbnailStrip>> layers;  // layer -> frame -> strip
    uint64_t total_bytes = 0;
    std::string clip_path;  // slashes only
};

// The process's store.
ThumbnailStripStore& SharedThumbnailStripStore();

// The bytes the process's store holds (the strip pictures' share of the
// "thumbnails" memory account). Main thread.
uint64_t ThumbnailStripBytes();

// Empties the store, its clip path and its byte total.
void ClearThumbnailStripCache(ThumbnailStripStore& store);

// Files a strip picture of `height` rows under (layer, frame) of the clip at
// `clip_path`. Ignored when the path or pixels are empty, the height is not
// positive or the length is not a whole number of rows; a wider picture is
// shrunk to 160 pixels. A new entry that would pass 256 MiB is not stored.
// True when the pixels were stored.
bool StoreThumbnailStrip(ThumbnailStripStore& store, const std::string& clip_path, int32_t layer, int32_t frame,
                         std::vector<float> pixels, int32_t height);
