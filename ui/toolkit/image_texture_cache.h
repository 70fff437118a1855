#pragma once
// The textures of pictures shown in panels (note attachments), cached by
// key so that a picture is uploaded once and reused on every frame it is
// shown. Entries carry the interface frame they were last
// used in; a trim once per frame frees the pictures no longer looked at.
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

struct ImageTextureEntry {
    int32_t state = 0;             // kImageTextureLoaded once the texture exists
    int64_t last_used_frame = 0;   // interface frame number of the last use
    uint32_t texture = 0;          // the graphics texture name; 0 none
};

inline constexpr int32_t kImageTextureLoaded = 1;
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
