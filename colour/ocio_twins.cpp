/*
 * Keeps one base and a map of the twins made from it, both guarded by the store's mutex. A lookup
 * copies the base under the lock, resolves the clip's space and builds outside it, then stores the
 * twin only if that base is still the current one. Setting a new base empties the map.
 */
#include "colour/ocio_twins.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "colour/ocio_context_vars.h"
#include "foundation/debug_log.h"
#include "model/playlist_item.h"

namespace {

// At this size new twins are still built and returned but no longer stored; nothing is evicted
// until the base changes.
constexpr std::size_t kMostCachedTwins = 256;

struct TwinStore {
    std::mutex mutex;
    std::shared_ptr<const OcioTwinBase> base;
    std::unordered_map<std::string, ColorTwinPtr> cache;  // a null twin: could not be made
    std::atomic<bool> available{false};
};

TwinStore& Store() {
    // Never deleted, so a worker still running during static destruction can lock the mutex.
    static auto* const store = new TwinStore();
    return *store;
}

// The variables come sorted by name, so equal sets give equal keys: space "s" with SHOT=010 gives
// "s", the separator byte, then "SHOT=010;".
std::string TwinKey(const std::string& space, const OcioContextVars& vars) {
    std::string key = space + '\x1f';
    for (const auto& [name, value] : vars) key += name + "=" + value + ";";
    return key;
}

}  // namespace

void SetOcioTwinBase(std::shared_ptr<const OcioTwinBase> base) {
    TwinStore& store = Store();
    std::lock_guard<std::mutex> lock(store.mutex);
    // Has to come before the move below, which leaves `base` null.
    store.available = base != nullptr;
    store.base = std::move(base);
    store.cache.clear();
}

bool OcioTwinsAvailable() { return Store().available.load(); }

ColorTwinPtr ThumbnailOcioProcessor(const ClipColourFacts& clip, const OcioContextVars& vars) {
    TwinStore& store = Store();
    std::shared_ptr<const OcioTwinBase> base;
    {
        std::lock_guard<std::mutex> lock(store.mutex);
        base = store.base;
    }
    if (!base) return nullptr;
    OcioTrackInput input{ResolveClipInputSpace(base->listing, base->handle, clip), vars};
    const std::string key = TwinKey(input.space, input.vars);
    {
        std::lock_guard<std::mutex> lock(store.mutex);
        const auto found = store.cache.find(key);
        // The base may have been replaced since it was copied, and the map would then hold another
        // view's twins. A null twin found here is returned as well, which spares a second failing
        // build.
        if (store.base == base && found != store.cache.end()) return found->second;
    }
    // Built outside the lock: two threads may build the same twin, the later store wins.
    std::string error;
    ColorTwinPtr twin = MakeOcioTwinForInput(base->handle, base->view, input, error);
    if (!twin)
        WriteVerboseLog("[OCIO] no CPU twin for " +
                        (input.space.empty() ? std::string("the built-in input") : input.space) + ": " + error);
    std::lock_guard<std::mutex> lock(store.mutex);
    if (store.base == base && store.cache.size() < kMostCachedTwins) store.cache[key] = twin;
    return twin;
}

// row.grading is dereferenced, so it must not be null.
ColorTwinPtr RowOcioTwin(const PlaylistItem& row) {
    return ThumbnailOcioProcessor(
        {row.input_space_name, row.input_space_name_for, row.color_space_user_set, row.grading->input_space, row.path},
        OcioContextVarsOfItem(row, nullptr));
}
