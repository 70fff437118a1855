/*
 * Holds the process-wide loading record of track B and the hooks it calls; the record's flags are
 * atomics, while the hooks are swapped and copied under a mutex.
 */
#include "platform/main_thread.h"
#include "playback/track_b/track_b_loading_state.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& HooksMutex() {
    static auto* const mutex = new std::mutex();
    return *mutex;
}

TrackBLoadingHooks& InstalledHooks() {
    static auto* const hooks = new TrackBLoadingHooks();
    DOVRANE_MAIN_THREAD_STATIC(hooks);
    return *hooks;
}

}  // namespace

TrackBLoadingState& TrackBLoading() {
    static auto* const state = new TrackBLoadingState();
    return *state;
}

// Reads and clears in one step, so a raise from another thread can't slip in between and be lost.
bool TakeTrackBThumbnailsStale() { return TrackBLoading().thumbnails_stale.exchange(false); }

void SetTrackBLoadingHooks(TrackBLoadingHooks hooks) {
    std::lock_guard<std::mutex> lock(HooksMutex());
    InstalledHooks() = std::move(hooks);
}

// The copy lets a caller run a hook after the mutex is released, so a hook may itself install
// others.
TrackBLoadingHooks CurrentTrackBLoadingHooks() {
    std::lock_guard<std::mutex> lock(HooksMutex());
    return InstalledHooks();
}
