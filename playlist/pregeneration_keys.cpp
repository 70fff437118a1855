/*
 * Keeps one process-wide set of claimed keys behind a mutex, beside the functions that build the
 * key texts.
 */
#include "playlist/pregeneration_keys.h"

#include <set>

namespace {

struct StartedKeys {
    std::mutex mutex;
    std::set<std::string> keys;
};

StartedKeys& Started() {
    static StartedKeys started;
    return started;
}

}  // namespace

std::string ThumbnailPreGenerationKey(const std::string& base_path, int32_t track, int32_t layer) {
    // Base "a" with layer 2 gives "a_trackB_layer_2" for track 1 and "a_layer_2" for any other
    // track.
    return base_path + (track == 1 ? "_trackB_layer_" : "_layer_") + std::to_string(layer);
}

std::string RowStripKey(uint64_t document, const std::string& path, int32_t layer) {
    return std::to_string(document) + "|" + ThumbnailPreGenerationKey(path, 0, layer);
}

bool ClaimPreGenerationKey(const std::string& key) {
    StartedKeys& started = Started();
    std::lock_guard lock(started.mutex);
    // Test and insert happen under one lock, so of two threads claiming the same key one gets
    // true. Asking PreGenerationKeyHeld first and claiming afterwards would not replace this
    // result.
    return started.keys.insert(key).second;
}

void ReleasePreGenerationKey(const std::string& key) {
    StartedKeys& started = Started();
    std::lock_guard lock(started.mutex);
    started.keys.erase(key);
}

bool PreGenerationKeyHeld(const std::string& key) {
    StartedKeys& started = Started();
    std::lock_guard lock(started.mutex);
    return started.keys.count(key) != 0;
}

int32_t PreGenerationSlotsInUse(const PreGenerationSlots& slots) {
    std::lock_guard lock(slots.mutex);
    return slots.count;
}
