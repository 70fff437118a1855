#pragma once
// The tests' reads of the RAM cache's own state, which no caller of the
// cache needs: one key's penalty, the bytes the screen clips hold, the frame
// list memo's misses, the context generation and a screen clip's kept scale.
#include <mutex>

#include "media/cache/ram_cache.h"

struct RAMCacheProbe {
    static int32_t PenaltyOf(const RAMCache& cache, const FrameID& key) {
        std::lock_guard<std::mutex> lock(cache.mutex_);
        return cache.PenaltyOfLocked(key);
    }
    static uint64_t ScreenClipBytes(const RAMCache& cache) {
        std::lock_guard<std::mutex> lock(cache.mutex_);
        return cache.BytesOfScreenSlotsLocked();
    }
    static uint64_t CachedFrameListMisses(const RAMCache& cache) {
        std::lock_guard<std::mutex> lock(cache.mutex_);
        return cache.list_memo_misses_;
    }
    static int32_t ContextGeneration(const RAMCache& cache) {
        std::lock_guard<std::mutex> lock(cache.mutex_);
        return cache.context_generation_;
    }
    static float CurrentScaleOf(const RAMCache& cache, ScreenSlot slot) {
        std::lock_guard<std::mutex> lock(cache.mutex_);
        return cache.Slot(slot).current_scale;
    }
};
