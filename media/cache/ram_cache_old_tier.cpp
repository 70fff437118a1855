// Shedding frames of an old proxy tier: after a clip changed tier, its frames
// at the old scale stay useful until the cache needs the room; then those
// that playback reaches last go first.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/paths.h"
#include "media/cache/playlist_ram_fit.h"
#include "media/cache/ram_cache.h"
#include "media/cache/ram_cache_detail.h"

using namespace ramcache_detail;

namespace {

constexpr float kOldTierTolerance = 0.001f;

bool IsOtherScale(const FrameDataPtr& frame, float keep_scale) {
    return frame && std::fabs(frame->scale - keep_scale) > kOldTierTolerance;
}

}  // namespace

int64_t RAMCache::ShedOldTierFrames(const std::string& path, float keep_scale, int32_t playhead, int32_t frame_count,
                                    bool reverse) {
    const std::string key = NormalizePathKey(path);
    std::vector<CachedFrameEntry> listed;
    uint64_t over = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [id, frame] : frames_) {
            if (id.path == key && IsOtherScale(frame, keep_scale))
                listed.push_back({id.frame, id.layer, static_cast<int64_t>(BytesOf(frame))});
        }
        const uint64_t limit = EffectiveLimitLocked();
        over = used_bytes_ > limit ? used_bytes_ - limit : 0;
    }
    if (listed.empty()) return 0;
    if (frame_count <= 0) {
        int32_t largest = 0;
        for (const CachedFrameEntry& item : listed) largest = std::max(largest, item.frame);
        frame_count = largest + 1;
    }
    const int64_t to_free = static_cast<int64_t>(std::min<uint64_t>(over, INT64_MAX));
    const std::vector<size_t> picked = CachedFramesToDrop(listed, playhead, frame_count, reverse, to_free);
    int64_t erased = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const size_t index : picked) {
            const CachedFrameEntry& item = listed[index];
            const auto found = frames_.find(KeyOf(key, item.frame, item.layer));
            // A frame decoded again at the kept scale meanwhile stays.
            if (found == frames_.end() || !IsOtherScale(found->second, keep_scale)) continue;
            GiveBackToPool(TakeEntryLocked(found));
            ++erased;
        }
    }
    OldTierCounters& counters = OldTierFrameCounters();
    counters.kept_frames.fetch_add(static_cast<uint64_t>(static_cast<int64_t>(listed.size()) - erased));
    counters.dropped_frames.fetch_add(static_cast<uint64_t>(erased));
    return erased;
}
