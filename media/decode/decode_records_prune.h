#pragma once
// Forgetting the slow-decode state of clips that have left the playlist. The
// slow-decode rules keep per-clip figures and a per-clip proxy-tier map; the
// pruning drops the entries of clips that are neither listed, on track B, on
// screen as an image sequence, nor the rules' current clip.
//
// Keys are NormalizePathKey forms of the clip paths.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct SlowDecodeClipEntry {
    // A second path under which the clip is known (its proxy or source); empty when none.
    std::string alternative_path;
};

// The slow-decode rules' per-clip state (main thread only).
struct SlowDecodeState {
    std::string current_clip;
    std::unordered_map<std::string, SlowDecodeClipEntry> clips;
};

// The slow-decode rules' per-clip proxy tiers, under their own mutex.
struct SlowDecodeProxyTiers {
    std::mutex mutex;
    std::map<std::string, int32_t> tiers;
};

// Where the live clip paths come from; installed by the playlist and playback
// code. Each reads under its own lock; a missing one gives nothing.
struct SlowDecodePruneSources {
    std::function<std::vector<std::string>()> playlist_paths;
    std::function<std::string()> track_b_path;
    std::function<std::string()> sequence_on_screen;  // first frame path of the sequence shown
};

void SetSlowDecodePruneSources(SlowDecodePruneSources sources);

// The process's state and tier map.
SlowDecodeState& SlowDecodeRecords();
SlowDecodeProxyTiers& SlowDecodeTiers();

// Removes every entry that is not the current clip and whose key, or
// non-empty alternative path, is not live; returns the removed keys.
std::vector<std::string> RemoveGoneClips(SlowDecodeState& state, const std::unordered_set<std::string>& liveKeys);

// Keeps only the current clip's entry: every entry under another key goes.
void PruneSlowDecodeTable(SlowDecodeState& table);

// A change of the slow-decode setting: the per-clip proxy tiers are emptied
// under their mutex, then, once it is released, the table keeps only the
// current clip's figures. Main thread.
void ForgetClipProxyLimits();

// The scale the slow-decode rules hold the clip to: its tier's scale, 1
// while the rules keep no tier for it.
float SlowDecodeProxyLimit(const std::string& path);

// The pruning step of the slow-decode rules, on the process's state (main thread).
void PruneSlowDecodeRecords();
// The same on the given state, tier map and sources.
void PruneSlowDecodeRecordsIn(SlowDecodeState& state, SlowDecodeProxyTiers& tiers,
                              const SlowDecodePruneSources& sources);
