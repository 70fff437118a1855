// Path aliases: track B showing the same media as a playlist row reads that
// row's frames under its own path instead of decoding them again.
#include "foundation/paths.h"
#include "media/cache/ram_cache.h"
#include "media/cache/ram_cache_detail.h"

using namespace ramcache_detail;

// Both paths are normalised before they are stored or compared, since frame keys hold normalised
// paths. An empty target, or one equal to the path itself, removes the alias. Setting the alias it
// already has leaves the counters alone, so nothing derived from them is rebuilt.
void RAMCache::SetAlias(const std::string& path, const std::string& target) {
    const std::string source = NormalizePathKey(path);
    const std::string destination = target.empty() ? std::string() : NormalizePathKey(target);
    std::lock_guard<std::mutex> lock(mutex_);
    bool changed = false;
    if (destination.empty() || destination == source) {
        changed = aliases_.erase(source) != 0;
    } else {
        auto [entry, inserted] = aliases_.try_emplace(source, destination);
        if (!inserted && entry->second != destination) {
            entry->second = destination;
            changed = true;
        }
        changed = changed || inserted;
    }
    // The new generation makes the eviction ranking, the reservations and the screen byte memo
    // stale, and the change count empties the frame list memo. It counts as a removal too, because
    // a path may now show fewer frames than before.
    if (changed) {
        ++context_generation_;
        ++change_count_;
        ++removal_count_;
    }
}

std::optional<std::string> RAMCache::AliasTarget(const std::string& path) const {
    const std::string key = NormalizePathKey(path);
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = aliases_.find(key);
    if (found == aliases_.end()) return std::nullopt;
    return found->second;
}

int32_t RAMCache::CountFramesSharedThroughAlias(const std::string& path, int32_t layer) const {
    const std::string key = NormalizePathKey(path);
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string target = AliasTargetLocked(key);
    if (target.empty()) return 0;
    int32_t shared = 0;
    for (const auto& [id, frame] : frames_) {
        // A frame the path holds itself is not shared: with 1, 2 and 3 under the target and 2
        // under the path, the result is 2.
        if (id.path == target && id.layer == layer && frames_.find(KeyOf(key, id.frame, layer)) == frames_.end()) {
            ++shared;
        }
    }
    return shared;
}

int64_t RAMCache::SharedFrameCount(const std::string& path, int32_t layer) const {
    return CountFramesSharedThroughAlias(path, layer);
}
