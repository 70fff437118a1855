/*
 * Gives the cache its way of deleting textures, OpenGL's or the caller's, and applies the shared
 * least-recently-used trim to its loaded entries.
 */
#include "ui/toolkit/image_texture_cache.h"

#include <algorithm>
#include <utility>

namespace detail {
void DeleteImageTextureWithGl(uint32_t texture);  // image_texture_cache_gl.cpp
}  // namespace detail

ImageTextureCache::ImageTextureCache() : deleter_(detail::DeleteImageTextureWithGl) {}

ImageTextureCache::ImageTextureCache(TextureDeleter deleter) : deleter_(std::move(deleter)) {}

void ImageTextureCache::Trim(int64_t current_frame) {
    TrimLeastRecentlyUsed(
        entries_, kImageTextureCacheLimit, current_frame,
        [](const ImageTextureEntry& entry) { return entry.state == kImageTextureLoaded; },
        [this](const ImageTextureEntry& entry) {
            // A loaded entry may still hold texture 0, and calling an empty std::function would
            // throw.
            if (entry.texture != 0 && deleter_) deleter_(entry.texture);
        });
}
