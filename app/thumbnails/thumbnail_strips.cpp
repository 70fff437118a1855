/*
 * Files texture ids into per-frame maps under each map's mutex and hands displaced ids back, so
 * that the caller decides when to free them. On track B one texture may stand under several frames
 * or layers, so a replaced id comes back only once no slot holds it; the timeline map makes no
 * such check. An id of 0 means no texture.
 */
#include "app/thumbnails/thumbnail_strips.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "media/cache/texture_guard.h"
#include "platform/main_thread.h"

std::vector<uint32_t> StoreStripTexture(TrackBTextures& strip, int32_t layer, int32_t frame, uint32_t texture) {
    std::lock_guard lock(strip.mutex);
    uint32_t& slot = strip.layers[layer][frame];
    const uint32_t previous = slot;
    slot = texture;
    if (previous == 0 || previous == texture) return {};
    // Runs after the slot is overwritten, so the index no longer counts this use: if texture 7 is
    // replaced here but still stands under another frame, nothing is returned. The mutex is held
    // and not recursive, so the callee must not lock it.
    return TexturesToRelease({previous}, strip.layers, {});
}

std::vector<uint32_t> TexturesToRelease(const std::vector<uint32_t>& replaced, const LayerTextureIndex& index,
                                        const std::set<uint32_t>& protected_ids) {
    std::unordered_set<uint32_t> in_use;
    for (const auto& [layer, frames] : index)
        for (const auto& [frame, texture] : frames) in_use.insert(texture);
    std::set<uint32_t> release;
    for (const uint32_t id : replaced) {
        if (id == 0 || in_use.count(id) > 0 || protected_ids.count(id) > 0) continue;
        release.insert(id);
    }
    return {release.begin(), release.end()};
}

void FreeTrackBTexture(uint32_t texture) { ReleaseGuardedTexture(texture, "track B"); }

std::vector<uint32_t> TakeAllStripTextures(TrackBTextures& strip) {
    std::lock_guard lock(strip.mutex);
    // A set, because a texture filed under several frames must not be handed out for freeing
    // twice.
    std::set<uint32_t> held;
    for (const auto& [layer, frames] : strip.layers) {
        for (const auto& [frame, texture] : frames) {
            if (texture != 0) held.insert(texture);
        }
    }
    strip.layers.clear();
    return {held.begin(), held.end()};
}

TrackBTextures& ShownTrackBTextures() {
    static TrackBTextures textures;
    DOVRANE_MAIN_THREAD_STATIC(textures);
    return textures;
}

uint32_t StoreTimelineTexture(TimelineThumbnailMap& map, int32_t frame, uint32_t texture) {
    std::lock_guard lock(map.mutex);
    uint32_t& slot = map.textures[frame];
    const uint32_t previous = slot;
    slot = texture;
    // Filing the same id again yields 0, otherwise the caller could free the texture the slot
    // still shows.
    return previous == texture ? 0 : previous;
}

TimelineThumbnailMap& ShownTimelineThumbnails() {
    static TimelineThumbnailMap map;
    DOVRANE_MAIN_THREAD_STATIC(map);
    return map;
}

void ClearTimelineThumbsA() {
    TimelineThumbnailMap& map = ShownTimelineThumbnails();
    std::lock_guard lock(map.mutex);
    map.textures = FrameValueMap{};
}

int64_t TimelineThumbsACount() {
    TimelineThumbnailMap& map = ShownTimelineThumbnails();
    std::lock_guard lock(map.mutex);
    return static_cast<int64_t>(map.textures.size());
}
