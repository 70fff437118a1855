// Emptying the RAM cache, wholly or by clip or by frame kind. Reservations,
// aliases and the playback context survive a Clear.
#include "foundation/paths.h"
#include "media/cache/ram_cache.h"
#include "media/cache/ram_cache_detail.h"

using namespace ramcache_detail;

void RAMCache::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The entries are handed over directly and the map is emptied at once, so the two counters
    // move one step for the whole map rather than one per frame.
    for (auto& [id, frame] : frames_) GiveBackToPool(std::move(frame));
    frames_.clear();
    ++change_count_;
    ++removal_count_;
    for (ScreenClip& slot : slots_) {
        DropStaging(slot);
        if (slot.current_scale != 0.0f) {
            slot.current_scale = 0.0f;
            ++scale_change_count_;
        }
    }
    // Set last because DropStaging still subtracts its bytes from the sum, while the loop over the
    // map subtracts none.
    used_bytes_ = 0;
}

void RAMCache::EraseClip(const std::string& path) {
    const std::string key = NormalizePathKey(path);
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = frames_.begin(); it != frames_.end();) {
        if (it->first.path != key) {
            ++it;
            continue;
        }
        // The successor is fetched first, since taking the entry erases it and makes its iterator
        // invalid.
        auto next = std::next(it);
        GiveBackToPool(TakeEntryLocked(it));
        it = next;
    }
    // Only the alias this clip reads through is removed; aliases of other clips that point at it
    // stay.
    if (aliases_.erase(key) != 0) {
        ++context_generation_;
        ++change_count_;
        ++removal_count_;
    }
    for (ScreenClip& slot : slots_) {
        if (slot.path.empty() || slot.path != key) continue;
        DropStaging(slot);
        if (slot.current_scale != 0.0f) {
            slot.current_scale = 0.0f;
            ++scale_change_count_;
        }
    }
}

uint32_t RAMCache::EraseFramesOfKind(uint32_t kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    uint32_t erased = 0;
    for (auto it = frames_.begin(); it != frames_.end();) {
        // An entry without a frame has no kind to compare and is left in place.
        if (!it->second || it->second->kind != kind) {
            ++it;
            continue;
        }
        auto next = std::next(it);
        GiveBackToPool(TakeEntryLocked(it));
        it = next;
        ++erased;
    }
    if (erased > 0) {
        for (ScreenClip& slot : slots_) DropStaging(slot);
    }
    return erased;
}
