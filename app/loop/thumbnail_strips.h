#pragma once
// The thumbnail textures the main loop holds outside the playlist rows: the
// timeline thumbnails of the clip on screen, and track B's thumbnail strip,
// one frame map per image layer. The main thread files and frees them; the
// timeline panel reads them under their mutexes.
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "model/frame_value_map.h"

// Timeline thumbnails of the shown clip and layer, by frame.
struct TimelineThumbnailMap {
    std::mutex mutex;
    FrameValueMap textures;
};

// Track B's strip: textures by layer, then frame.
struct TrackBStrip {
    std::mutex mutex;
    std::map<int32_t, FrameValueMap> layers;
    int64_t generation = 0;  // raised when the strip's pictures must be made again
    bool stale = false;      // a picture of another generation arrived
};

// Files `texture` under the layer and frame; returns the textures it
// replaced (never `texture` itself). Takes the strip's mutex.
std::vector<uint32_t> StoreStripTexture(TrackBStrip& strip, int32_t layer, int32_t frame, uint32_t texture);

// Empties the strip and returns every texture it held, once each. Takes the
// strip's mutex.
std::vector<uint32_t> TakeAllStripTextures(TrackBStrip& strip);

// Files a timeline thumbnail of the shown clip; returns the replaced texture
// (0 for none). Takes the map's mutex.
uint32_t StoreTimelineTexture(TimelineThumbnailMap& map, int32_t frame, uint32_t texture);
