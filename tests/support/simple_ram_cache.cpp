/*
 * Holds frames in one map and path redirections in another, both guarded by one mutex. Lookups try
 * the exact key first and then the path's alias.
 */
#include "tests/support/simple_ram_cache.h"

#include <cmath>

#include "foundation/paths.h"
#include "media/cache/ram_cache_detail.h"

using ramcache_detail::SameScale;

void SimpleRamCache::Store(const FrameDataPtr& frame) {
    if (!frame) return;
    std::lock_guard<std::mutex> lock(mutex_);
    FrameDataPtr& slot = frames_[frame->id];
    // An empty slot, just made by operator[], falls through and is filled, so a placeholder is
    // kept until a real picture comes.
    if (frame->placeholder && slot && !slot->placeholder) return;
    slot = frame;
}

void SimpleRamCache::SetAlias(const std::string& path, const std::string& target) {
    const std::string source = NormalizePathKey(path);
    const std::string normal_target = NormalizePathKey(target);
    std::lock_guard<std::mutex> lock(mutex_);
    // A path aliased to itself would redirect nothing, so it clears the alias as an empty target
    // does.
    if (normal_target.empty() || normal_target == source) {
        aliases_.erase(source);
    } else {
        aliases_[source] = normal_target;
    }
}

void SimpleRamCache::Erase(const FrameID& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    frames_.erase(key);
}

// The caller holds mutex_, which is not recursive, so locking here would deadlock.
FrameDataPtr SimpleRamCache::FindLocked(const FrameID& key) const {
    const auto found = frames_.find(key);
    return found == frames_.end() ? nullptr : found->second;
}

// Follows a single step: with a to b and b to c, a frame of a is sought under b, never c.
FrameDataPtr SimpleRamCache::FindThroughAliasLocked(const FrameID& key) const {
    const auto alias = aliases_.find(key.path);
    if (alias == aliases_.end()) return nullptr;
    FrameID redirected = key;
    redirected.path = alias->second;
    return FindLocked(redirected);
}

bool SimpleRamCache::HasFrameAtScale(const FrameID& key, float scale) const {
    std::lock_guard<std::mutex> lock(mutex_);
    FrameDataPtr frame = FindLocked(key);
    if (!frame) frame = FindThroughAliasLocked(key);
    return frame && SameScale(frame->scale, scale);
}

bool SimpleRamCache::ClaimReservation(const FrameID&, float) { return false; }

FrameDataPtr SimpleRamCache::FindForRequest(const FrameID& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (FrameDataPtr exact = FindLocked(key)) return exact;
    FrameDataPtr aliased = FindThroughAliasLocked(key);
    // A placeholder is returned under its own key but not through an alias.
    return aliased && !aliased->placeholder ? aliased : nullptr;
}
