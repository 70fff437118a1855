/*
 * Drops slow-decode state of clips that are no longer in use. The live paths come from installed
 * callbacks, are normalised into a key set and compared with the state's entries; the keys removed
 * there are then erased from the tier map. The state has no lock here and belongs to the main
 * thread, while the callbacks and the tier map each have their own mutex. Changing the setting
 * takes a harsher route that empties all tiers and keeps one table entry.
 */
#include "media/decode/decode_records_prune.h"

#include "media/decode/clip_proxy_scale_limit.h"

#include <memory>
#include <utility>

#include "foundation/paths.h"

namespace {

struct SourcesSlot {
    std::mutex mutex;
    // Starts as an empty set of callbacks rather than null, so pruning can dereference it before
    // anything was installed.
    std::shared_ptr<const SlowDecodePruneSources> sources = std::make_shared<const SlowDecodePruneSources>();
};

SourcesSlot& Sources() {
    static auto* const slot = new SourcesSlot();
    return *slot;
}

// The paths of every clip that still counts, each source read on its own.
std::unordered_set<std::string> LiveClipKeys(const SlowDecodePruneSources& sources) {
    // An unset callback adds no keys, and an empty path means there is no such clip. With no
    // callbacks at all the set stays empty, and pruning spares only the current clip.
    std::unordered_set<std::string> live;
    if (sources.playlist_paths) {
        for (const std::string& path : sources.playlist_paths()) live.insert(NormalizePathKey(path));
    }
    if (sources.track_b_path) {
        const std::string path = sources.track_b_path();
        if (!path.empty()) live.insert(NormalizePathKey(path));
    }
    if (sources.sequence_on_screen) {
        const std::string path = sources.sequence_on_screen();
        if (!path.empty()) live.insert(NormalizePathKey(path));
    }
    return live;
}

}  // namespace

void SetSlowDecodePruneSources(SlowDecodePruneSources sources) {
    // Built before the lock is taken, so the mutex is held just for the pointer swap.
    auto shared = std::make_shared<const SlowDecodePruneSources>(std::move(sources));
    std::lock_guard<std::mutex> lock(Sources().mutex);
    Sources().sources = std::move(shared);
}

SlowDecodeState& SlowDecodeRecords() {
    static auto* const state = new SlowDecodeState();
    return *state;
}

SlowDecodeProxyTiers& SlowDecodeTiers() {
    static auto* const tiers = new SlowDecodeProxyTiers();
    return *tiers;
}

std::vector<std::string> RemoveGoneClips(SlowDecodeState& state, const std::unordered_set<std::string>& liveKeys) {
    std::vector<std::string> removed;
    for (auto it = state.clips.begin(); it != state.clips.end();) {
        // Compared without normalising, so it has to be stored in key form already to match a live
        // key.
        const std::string& alternative = it->second.alternative_path;
        const bool keep = it->first == state.current_clip || liveKeys.count(it->first) > 0 ||
                          (!alternative.empty() && liveKeys.count(alternative) > 0);
        if (keep) {
            ++it;
        } else {
            // The key is copied out first, because erase destroys the entry that owns it.
            removed.push_back(it->first);
            it = state.clips.erase(it);
        }
    }
    return removed;
}

void PruneSlowDecodeRecords() {
    // The shared pointer keeps this set of callbacks alive after the lock is released, so they run
    // outside the slot's mutex and may be replaced meanwhile.
    std::shared_ptr<const SlowDecodePruneSources> sources;
    {
        std::lock_guard<std::mutex> lock(Sources().mutex);
        sources = Sources().sources;
    }
    PruneSlowDecodeRecordsIn(SlowDecodeRecords(), SlowDecodeTiers(), *sources);
}

void PruneSlowDecodeRecordsIn(SlowDecodeState& state, SlowDecodeProxyTiers& tiers,
                              const SlowDecodePruneSources& sources) {
    const std::vector<std::string> removed = RemoveGoneClips(state, LiveClipKeys(sources));
    if (removed.empty()) return;
    std::lock_guard<std::mutex> lock(tiers.mutex);
    // Only keys that just left the state lose their tier; a tier whose clip has no entry in the
    // state is not touched here.
    for (const std::string& key : removed) tiers.tiers.erase(key);
}

void PruneSlowDecodeTable(SlowDecodeState& table) {
    std::erase_if(table.clips, [&](const auto& entry) { return entry.first != table.current_clip; });
}

void ForgetClipProxyLimits() {
    {
        SlowDecodeProxyTiers& tiers = SlowDecodeTiers();
        std::lock_guard<std::mutex> lock(tiers.mutex);
        // The current clip loses its tier as well, although its table entry survives below.
        tiers.tiers.clear();
    }
    ClearClipProxyScaleLimits();
    PruneSlowDecodeTable(SlowDecodeRecords());
}
