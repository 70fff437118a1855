#pragma once
// The per-clip tables the main loop publishes every 30 ticks, so that other
// threads and panels read per-clip figures without locking the playlist or
// asking the RAM cache themselves: the proxy tier of every playlist clip, the
// number of cached frames of every row's clip and of track B's clip. Each
// table is replaced whole; a reader sees the old map or the new one. The
// playlist mutex is held only while copying rows, never while the RAM cache
// is asked.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class PathIntMap;
class PlaylistManager;
class RAMCache;

using ClipCountMap = std::unordered_map<std::string, int32_t>;

// Cached frames at layer 0 by playlist row path (as the row stores it).
class CachedFrameCountTable {
public:
    // Replaces the whole map.
    void Swap(ClipCountMap& counts);
    // The count of a row path; 0 when the path has none.
    int32_t CountOf(const std::string& row_path) const;
    ClipCountMap Copy() const;

private:
    mutable std::mutex mutex_;
    ClipCountMap counts_;
};

// The process's table, read by the cache's memory ceiling and the media
// panel's memory figures.
CachedFrameCountTable& PublishedCachedFrameCounts();
// Frames of track B's clip held at layer 0; the automation snapshot shows it
// as "resident" of "ram_fit" / "track_b".
std::atomic<int32_t>& TrackBResidentFrameCount();

// The clip keys the last publication wrote into the proxy tier table, so the
// next one can drop the clips that left the playlist.
struct ClipProxyTierPublication {
    std::unordered_set<std::string> keys;
};

// The proxy tier of every row by clip key; a later row with the same key
// wins. Takes the playlist mutex.
ClipCountMap CollectClipProxyTiers(PlaylistManager& playlist);

// Rebuilds the clip proxy tier table from the playlist: every row's tier is
// set, and the clips published last time that are no longer rows lose their
// entry.
void PublishClipProxyTiers(PlaylistManager& playlist, PathIntMap& table, ClipProxyTierPublication& last);
// The same against the process's table (ClipProxyTierMap) and record.
void PublishClipProxyTiers(PlaylistManager& playlist);

// Fills `counts` (cleared first) with the cached frames at layer 0 of each
// path, keyed by the path as given; a path without frames gets 0. Returns
// `counts`.
ClipCountMap& CountCachedFramesOfPaths(ClipCountMap& counts, const std::vector<std::string>& paths,
                                       const RAMCache& cache);

// Counts the cached frames of every row's clip and of track B's clip
// (`track_b_key`: B's movie path, or "seq_b_" and the first file of its
// sequence; "" when B holds nothing) and swaps them into the tables.
void PublishCachedFrameCounts(PlaylistManager& playlist, const RAMCache& cache, const std::string& track_b_key,
                              CachedFrameCountTable& table, std::atomic<int32_t>& track_b_resident);
// The same against the process's table and resident count.
void PublishCachedFrameCounts(PlaylistManager& playlist, const RAMCache& cache, const std::string& track_b_key);

// The cache bytes that are not track A's own to fill past: the shown clip's
// other layers (`key_a` at layers other than `layer_a`) and track B's clip
// (`key_b`, "" for none, not counted again when it is A's). Published each
// tick for the film threads' RAM budget (CacheSlackBytes).
void PublishCacheSlackBytes(const RAMCache& cache, const std::string& key_a, int32_t layer_a, const std::string& key_b);
uint64_t PublishedCacheSlackBytes();
