/*
 * Files texture ids in the thumbnail maps under each map's mutex and hands displaced ones back.
 * Nothing here deletes a texture; that is left to the caller.
 */
#include "app/loop/thumbnail_strips.h"

#include <set>

std::vector<uint32_t> StoreStripTexture(TrackBStrip& strip, int32_t layer, int32_t frame, uint32_t texture) {
    std::lock_guard lock(strip.mutex);
    uint32_t& slot = strip.layers[layer][frame];
    const uint32_t previous = slot;
    slot = texture;
    // Refiling the same id returns nothing, since the map still holds it.
    if (previous == 0 || previous == texture) return {};
    return {previous};
}

std::vector<uint32_t> TakeAllStripTextures(TrackBStrip& strip) {
    std::lock_guard lock(strip.mutex);
    // A set, because one texture may be filed under several frames.
    std::set<uint32_t> held;
    for (const auto& [layer, frames] : strip.layers) {
        for (const auto& [frame, texture] : frames) {
            if (texture != 0) held.insert(texture);
        }
    }
    strip.layers.clear();
    return {held.begin(), held.end()};
}

uint32_t StoreTimelineTexture(TimelineThumbnailMap& map, int32_t frame, uint32_t texture) {
    std::lock_guard lock(map.mutex);
    uint32_t& slot = map.textures[frame];
    const uint32_t previous = slot;
    slot = texture;
    return previous == texture ? 0 : previous;
}
