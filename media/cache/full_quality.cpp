/*
 * Keeps a mutex-guarded set of clip keys whose membership a toggle flips, and an atomic flag that
 * a toggle raises and one call consumes. The flag goes up after the set has changed, so whoever
 * takes it finds the new membership.
 */
#include "media/cache/full_quality.h"
#include "platform/main_thread.h"

#include <atomic>
#include <mutex>
#include <set>

namespace {

struct ForcedClips {
    std::mutex mutex;
    std::set<std::string> keys;
};

ForcedClips& Forced() {
    static ForcedClips forced;
    DOVRANE_MAIN_THREAD_STATIC(forced);
    return forced;
}

std::atomic<bool> g_ram_fit_recompute{false};

}  // namespace

bool ToggleFullQualityForKey(const std::string& key) {
    ForcedClips& forced = Forced();
    bool now_forced = false;
    {
        std::lock_guard<std::mutex> lock(forced.mutex);
        // insert returns false for a key already present, so a second toggle erases it.
        now_forced = forced.keys.insert(key).second;
        if (!now_forced) forced.keys.erase(key);
    }
    g_ram_fit_recompute = true;
    return now_forced;
}

bool IsFullQualityForced(const std::string& key) {
    ForcedClips& forced = Forced();
    std::lock_guard<std::mutex> lock(forced.mutex);
    return forced.keys.count(key) > 0;
}

std::size_t ForcedFullQualityCount() {
    ForcedClips& forced = Forced();
    std::lock_guard<std::mutex> lock(forced.mutex);
    return forced.keys.size();
}

// The exchange reads and clears in one step, so several toggles merge into one request.
bool TakeRamFitRecomputeRequest() { return g_ram_fit_recompute.exchange(false); }

namespace detail {
void ResetFullQualityForTest() {
    std::lock_guard<std::mutex> lock(Forced().mutex);
    Forced().keys.clear();
    g_ram_fit_recompute = false;
}
}  // namespace detail
