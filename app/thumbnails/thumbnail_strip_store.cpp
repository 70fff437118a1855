/*
 * Keeps float RGBA strip pictures for one clip at a time, along with a byte total that is adjusted
 * whenever a picture is filed. A new picture passes the input checks, the clip switch, the shrink
 * and then the budget test, so the bytes counted are those of the picture as kept. No function
 * here takes a lock, so callers must keep access to a store from overlapping.
 */
#include "app/thumbnails/thumbnail_strip_store.h"

#include <algorithm>
#include <utility>

#include "media/readers/image_sequence.h"  // ClipPathKey
#include "media/readers/proxy_resample.h"
#include "platform/main_thread.h"

namespace {

uint64_t BytesOf(const std::vector<float>& pixels) { return uint64_t(pixels.size()) * sizeof(float); }

}  // namespace

ThumbnailStripStore& SharedThumbnailStripStore() {
    static ThumbnailStripStore store;
    DOVRANE_MAIN_THREAD_STATIC(store);
    return store;
}

uint64_t ThumbnailStripBytes() { return SharedThumbnailStripStore().total_bytes; }

void ClearThumbnailStripCache(ThumbnailStripStore& store) {
    store.layers.clear();
    store.total_bytes = 0;
    store.clip_path.clear();
}

bool StoreThumbnailStrip(ThumbnailStripStore& store, const std::string& clip_path, int32_t layer, int32_t frame,
                         std::vector<float> pixels, int32_t height) {
    if (clip_path.empty() || pixels.empty() || height <= 0) return false;
    // The width follows from the length: 57600 floats at height 90 give 57600 / 360 = 160 pixels.
    const uint64_t row_values = 4 * uint64_t(height);
    if (pixels.size() % row_values != 0) return false;
    int32_t width = static_cast<int32_t>(pixels.size() / row_values);

    const std::string path = ClipPathKey(clip_path);
    if (path != store.clip_path) {
        ClearThumbnailStripCache(store);
        store.clip_path = path;
    }
    if (width > kStripMaxWidth) {
        // Keeps the aspect, so 1920x1080 becomes 160x90; the floor of 1 stops a very flat picture
        // from ending with no rows.
        const int32_t new_height = std::max<int32_t>(1, static_cast<int32_t>(int64_t(height) * kStripMaxWidth / width));
        pixels = NearestResampleRGBA(pixels, width, height, kStripMaxWidth, new_height);
        if (pixels.empty()) return false;
        width = kStripMaxWidth;
        height = new_height;
    }

    auto& frames = store.layers[layer];
    const auto entry = frames.try_emplace(frame).first;
    ThumbnailStrip& strip = entry->second;
    const bool held = !strip.pixels.empty();
    const uint64_t old_bytes = BytesOf(strip.pixels);
    const uint64_t new_bytes = BytesOf(pixels);
    // The entry was already created above, so a refusal removes it again, and its layer if that is
    // left empty.
    if (!held && store.total_bytes + new_bytes > kStripStoreMaxBytes) {
        frames.erase(entry);
        if (frames.empty()) store.layers.erase(layer);
        return false;
    }
    store.total_bytes = store.total_bytes - old_bytes + new_bytes;
    strip.pixels = std::move(pixels);
    strip.width = width;
    strip.height = height;
    return true;
}
