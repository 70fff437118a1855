#pragma once
// Frames and a cache for the RAM cache tests. Every test of these files runs
// with its own profile folder, so refusal lines land in a throw-away log.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/cache/memory_pool.h"
#include "media/cache/ram_cache.h"
#include "tests/support/temp_dir.h"

namespace ramcachetest {

inline constexpr uint64_t kFrameBytes = 1000;

// A ready CPU frame of `bytes` bytes (its buffer has that many bytes too).
inline FrameDataPtr MakeFrame(const FrameID& key, float scale = 1.0f, uint64_t bytes = kFrameBytes) {
    FrameDataPtr frame = MakeFrameData();
    frame->id = key;
    frame->state = kFrameStateReady;
    frame->width = 10;
    frame->height = 10;
    frame->scale = scale;
    frame->pixels = std::make_shared<std::vector<uint8_t>>(bytes);
    frame->byte_size = static_cast<int64_t>(bytes);
    frame->filled = true;
    return frame;
}

inline FrameDataPtr MakePlaceholder(const FrameID& key, float scale = 1.0f) {
    FrameDataPtr frame = MakeFrame(key, scale, 4);
    frame->placeholder = true;
    return frame;
}

inline void PutFrame(RAMCache& cache, const std::string& path, int32_t frame, float scale = 1.0f,
                     uint64_t bytes = kFrameBytes, int32_t layer = 0) {
    const FrameID key(path, frame, layer);
    cache.Put(key, MakeFrame(key, scale, bytes));
}

// The sum of the byte counts the cache reports frame by frame.
inline uint64_t SumOfBreakdown(const RAMCache& cache) {
    uint64_t total = 0;
    uint64_t sum = 0;
    for (const CacheBreakdownGroup& group : cache.Breakdown(total)) sum += group.bytes;
    EXPECT_EQ(sum, total);
    return total;
}

class RamCacheTest : public ::testing::Test {
protected:
    testsupport::TempDir profile_;
    testsupport::ScopedEnv appdata_{"APPDATA", profile_.Path().string()};
};

}  // namespace ramcachetest
