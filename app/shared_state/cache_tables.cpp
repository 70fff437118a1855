/*
 * Gathers per-clip figures and hands them to readers through tables guarded by a mutex or an
 * atomic. Each publication first builds its result in a local map. Frame counts are then swapped
 * in as one map, while proxy tiers are written entry by entry, with the keys of the previous
 * publication deciding which entries go. The short overloads run the same work against the
 * process-wide tables.
 */
#include "app/shared_state/cache_tables.h"

#include <atomic>
#include <utility>

#include "media/cache/ram_cache.h"
#include "media/decode/proxies/clip_measure_tables.h"
#include "media/readers/image_sequence.h"  // ClipPathKey
#include "model/frame_id.h"
#include "model/path_int_map.h"
#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"

void CachedFrameCountTable::Swap(ClipCountMap& counts) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The caller gets the old map back in `counts`, so its strings are freed by the caller after
    // this lock is released.
    counts_.swap(counts);
}

int32_t CachedFrameCountTable::CountOf(const std::string& row_path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = counts_.find(row_path);
    return found == counts_.end() ? 0 : found->second;
}

ClipCountMap CachedFrameCountTable::Copy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return counts_;
}

CachedFrameCountTable& PublishedCachedFrameCounts() {
    static CachedFrameCountTable table;
    DOVRANE_MAIN_THREAD_STATIC(table);
    return table;
}

std::atomic<int32_t>& TrackBResidentFrameCount() {
    static std::atomic<int32_t> count{0};
    return count;
}

ClipCountMap CollectClipProxyTiers(PlaylistManager& playlist) {
    ClipCountMap tiers;
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    for (uint64_t row = 0; row < playlist.size(); ++row) {
        const PlaylistItem& item = playlist.at(row);
        tiers[ClipPathKey(item.path)] = item.proxy_idx;
    }
    return tiers;
}

void PublishClipProxyTiers(PlaylistManager& playlist, PathIntMap& table, ClipProxyTierPublication& last) {
    // Collecting first means the row mutex is already released when the table is written.
    const ClipCountMap tiers = CollectClipProxyTiers(playlist);
    // The table keeps its own mutex per entry, so the rebuild is a pass of
    // single writes: the readers ask one clip at a time and never see a
    // clip's entry half written.
    for (const std::string& key : last.keys) {
        if (tiers.find(key) == tiers.end()) table.Erase(key);
    }
    // The record is refilled with just the keys written now; a key left behind would be erased
    // again next time, and a missing one would never be erased.
    last.keys.clear();
    for (const auto& [key, tier] : tiers) {
        PathIntMap::Set(table, key, tier);
        last.keys.insert(key);
    }
}

void PublishClipProxyTiers(PlaylistManager& playlist) {
    static ClipProxyTierPublication last;
    DOVRANE_MAIN_THREAD_STATIC(last);
    PublishClipProxyTiers(playlist, ClipProxyTierMap(), last);
}

ClipCountMap& CountCachedFramesOfPaths(ClipCountMap& counts, const std::vector<std::string>& paths,
                                       const RAMCache& cache) {
    const ClipCountMap by_key = cache.FrameCountsByClip(0);
    counts.clear();
    counts.reserve(paths.size());
    for (const std::string& path : paths) {
        // The lookup uses FrameID's form of the path, while the result stays keyed by the caller's
        // spelling, which is what CountOf is asked with.
        const auto found = by_key.find(FrameID(path, 0, 0).path);
        counts[path] = found == by_key.end() ? 0 : found->second;
    }
    return counts;
}

void PublishCachedFrameCounts(PlaylistManager& playlist, const RAMCache& cache, const std::string& track_b_key,
                              CachedFrameCountTable& table, std::atomic<int32_t>& track_b_resident) {
    const std::vector<std::string> paths = CopyRowPaths(playlist);
    ClipCountMap counts;
    CountCachedFramesOfPaths(counts, paths, cache);
    int32_t resident = 0;
    // With no track B key the count stays 0, which also clears the figure of a clip that has left
    // track B.
    if (!track_b_key.empty()) {
        ClipCountMap of_b;
        resident = CountCachedFramesOfPaths(of_b, {track_b_key}, cache)[track_b_key];
    }
    track_b_resident.exchange(resident);
    table.Swap(counts);
}

void PublishCachedFrameCounts(PlaylistManager& playlist, const RAMCache& cache, const std::string& track_b_key) {
    PublishCachedFrameCounts(playlist, cache, track_b_key, PublishedCachedFrameCounts(), TrackBResidentFrameCount());
}

namespace {
std::atomic<uint64_t>& CacheSlack() {
    static std::atomic<uint64_t> bytes{0};
    return bytes;
}
}  // namespace

void PublishCacheSlackBytes(const RAMCache& cache, const std::string& key_a, int32_t layer_a,
                            const std::string& key_b) {
    uint64_t slack = key_a.empty() ? 0 : cache.BytesOfClipOtherThan(key_a, layer_a);
    // Both keys are compared in FrameID's form. With 300 MB in A's other layers and 200 MB of B
    // the slack is 500 MB; with the same clip on both tracks it stays 300 MB.
    if (!key_b.empty() && FrameID(key_b).path != FrameID(key_a).path) slack += cache.BytesOfClip(key_b);
    CacheSlack().store(slack);
}

uint64_t PublishedCacheSlackBytes() { return CacheSlack().load(); }
