// Shedding frames of an old proxy tier: after a clip changed tier, its frames
// at the old scale stay useful until the cache needs the room; then those
// that playback reaches last go first.
#include <algorithm>
#include <cmath>

#include "foundation/paths.h"
#include "media/cache/ram_cache.h"
#include "media/cache/ram_cache_detail.h"

using namespace ramcache_detail;

namespace {

constexpr float kOldTierTolerance = 0.001f;

struct ListedFrame {
    int32_t frame = 0;
    int32_t layer = 0;
    uint64_t bytes = 0;
};

bool IsOtherScale(const FrameDataPtr& frame, float keep_scale) {
    return frame && std::fabs(frame->scale - keep_scale) > kOldTierTolerance;
}

// The frames to drop: those furthest ahead in play direction first, until
// their bytes cover what the cache is over its limit.
std::vector<ListedFrame> PickFramesToShed(std::vector<ListedFrame> listed, uint64_t over, int32_t playhead,
                                          int32_t frame_count, bool reverse) {
    std::vector<ListedFrame> picked;
    if (over == 0) return picked;
    if (frame_count >= 1) {
        const int64_t n = frame_count;
        const auto ahead = [&](const ListedFrame& item) {
            const int64_t d = reverse ? int64_t{playhead} - item.frame : int64_t{item.frame} - playhead;
            return ((d % n) + n) % n;
        };
        std::stable_sort(listed.begin(), listed.end(),
                         [&](const ListedFrame& a, const ListedFrame& b) { return ahead(a) > ahead(b); });
    }
    uint64_t picked_bytes = 0;
    for (const ListedFrame& item : listed) {
        if (picked_bytes >= over) break;
        picked.push_back(item);
        picked_bytes += item.bytes;
    }
    return picked;
}

}  // namespace

int64_t RAMCache::ShedOldTierFrames(const std::string& path, float keep_scale, int32_t playhead, int32_t frame_count,
                                    bool reverse) {
    const std::string key = NormalizePathKey(path);
    std::vector<ListedFrame> listed;
    uint64_t over = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [id, frame] : frames_) {
            if (id.path == key && IsOtherScale(frame, keep_scale))
                listed.push_back({id.frame, id.layer, BytesOf(frame)});
        }
        const uint64_t limit = EffectiveLimitLocked();
        over = used_bytes_ > limit ? used_bytes_ - limit : 0;
    }
    if (listed.empty()) return 0;
    if (frame_count <= 0) {
        int32_t largest = 0;
        for (const ListedFrame& item : listed) largest = std::max(largest, item.frame);
        frame_count = largest + 1;
    }
    const std::vector<ListedFrame> picked = PickFramesToShed(listed, over, playhead, frame_count, reverse);
    int64_t erased = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const ListedFrame& item : picked) {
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
