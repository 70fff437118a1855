#pragma once
// The thumbnail textures the main loop holds outside the playlist rows: the
// timeline thumbnails of the clip on screen, and track B's thumbnail strip,
// one frame map per image layer. The main thread files and frees them; the
// timeline panel reads them under their mutexes.
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "model/frame_value_map.h"

// Timeline thumbnails of the shown clip and layer, by frame.
struct TimelineThumbnailMap {
    std::mutex mutex;
    FrameValueMap textures;
};

// Track B's uploaded frames: textures by layer, then frame.
struct TrackBTextures {
    std::mutex mutex;
    std::map<int32_t, FrameValueMap> layers;
    int64_t generation = 0;  // raised when the strip's pictures must be made again
};

// Files `texture` under the layer and frame; returns the textures it
// replaced that may now be freed: never `texture` itself nor one another
// frame or layer still shows. Takes the strip's mutex.
std::vector<uint32_t> StoreStripTexture(TrackBTextures& strip, int32_t layer, int32_t frame, uint32_t texture);

// Per-layer frame-to-texture index of track B.
using LayerTextureIndex = std::map<int32_t, FrameValueMap>;

// The replaced ids that may be freed, ascending and each once: not 0, not
// still the texture of any frame of any layer, not protected.
std::vector<uint32_t> TexturesToRelease(const std::vector<uint32_t>& replaced, const LayerTextureIndex& index,
                                        const std::set<uint32_t>& protected_ids);

// Frees a texture of track B through the texture guard, with the use label
// "track B".
void FreeTrackBTexture(uint32_t texture);

// Empties the strip and returns every texture it held, once each. Takes the
// strip's mutex.
std::vector<uint32_t> TakeAllStripTextures(TrackBTextures& strip);

// Track B's textures on screen, renewed with each clip B loads.
TrackBTextures& ShownTrackBTextures();

// Files a timeline thumbnail of the shown clip; returns the replaced texture
// (0 for none). Takes the map's mutex.
uint32_t StoreTimelineTexture(TimelineThumbnailMap& map, int32_t frame, uint32_t texture);

// The timeline thumbnails of the clip on screen (current row, track A's
// layer) as the strip pictures arrive; the timeline draws from it.
TimelineThumbnailMap& ShownTimelineThumbnails();
// Empties it under its mutex: a new clip was loaded (the rows own the textures).
void ClearTimelineThumbsA();
// How many it holds, read under its mutex.
int64_t TimelineThumbsACount();
