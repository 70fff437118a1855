#pragma once
// The textures of pictures shown in panels (note attachments), cached by
// key so that a picture is uploaded once and reused on every frame it is
// shown. Entries carry the interface frame they were last
// used in; a trim once per frame frees the pictures no longer looked at.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

struct ImageTextureEntry {
    int32_t state = 0;            // kImageTextureLoaded once the texture exists
    int64_t last_used_frame = 0;  // interface frame number of the last use
    uint32_t texture = 0;         // the graphics texture name; 0 none
};

inline constexpr int32_t kImageTextureLoaded = 1;

// While more than `limit` entries of `entries` (a map whose values carry
// `last_used_frame`) pass `counts`, removes the counted one used longest ago
// (the first in key order on a tie), never one used in `current_frame` or
// later; `drop` sees each entry before it goes.
template <typename Map, typename Counts, typename Drop>
void TrimLeastRecentlyUsed(Map& entries, size_t limit, int64_t current_frame, const Counts& counts, const Drop& drop) {
    size_t counted = 0;
    for (const auto& entry : entries) counted += counts(entry.second) ? 1 : 0;
    while (counted > limit) {
        auto oldest = entries.end();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (!counts(it->second) || it->second.last_used_frame >= current_frame) continue;
            if (oldest == entries.end() || it->second.last_used_frame < oldest->second.last_used_frame) oldest = it;
        }
        if (oldest == entries.end()) return;  // every counted entry is still in use
        drop(oldest->second);
        entries.erase(oldest);
        --counted;
    }
}
inline constexpr size_t kImageTextureCacheLimit = 64;

class ImageTextureCache {
public:
    using TextureDeleter = std::function<void(uint32_t texture)>;

    // Deletes textures with the graphics library.
    ImageTextureCache();
    // Deletes textures through `deleter` (tests, or a context of its own).
    explicit ImageTextureCache(TextureDeleter deleter);

    std::map<std::string, ImageTextureEntry>& Entries() { return entries_; }
    const std::map<std::string, ImageTextureEntry>& Entries() const { return entries_; }

    // Keeps at most kImageTextureCacheLimit loaded pictures: removes the
    // loaded entries used longest ago (the first in key order on a tie),
    // deleting their textures, but never one used in `current_frame` or later.
    void Trim(int64_t current_frame);

private:
    std::map<std::string, ImageTextureEntry> entries_;
    TextureDeleter deleter_;
};
