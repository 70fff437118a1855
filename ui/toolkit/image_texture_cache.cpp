#include "ui/toolkit/image_texture_cache.h"

#include <algorithm>
#include <utility>

namespace detail {
void DeleteImageTextureWithGl(uint32_t texture);  // image_texture_cache_gl.cpp
}  // namespace detail

ImageTextureCache::ImageTextureCache() : deleter_(detail::DeleteImageTextureWithGl) {}

ImageTextureCache::ImageTextureCache(TextureDeleter deleter) : deleter_(std::move(deleter)) {}

void ImageTextureCache::Trim(int64_t current_frame) {
    size_t loaded = static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& entry) {
        return entry.second.state == kImageTextureLoaded;
    }));
    while (loaded > kImageTextureCacheLimit) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            const ImageTextureEntry& entry = it->second;
            if (entry.state != kImageTextureLoaded || entry.last_used_frame >= current_frame) continue;
            if (oldest == entries_.end() || entry.last_used_frame < oldest->second.last_used_frame) oldest = it;
        }
        if (oldest == entries_.end()) return;  // every loaded picture is still in use
        if (oldest->second.texture != 0 && deleter_) deleter_(oldest->second.texture);
        entries_.erase(oldest);
        --loaded;
    }
}
