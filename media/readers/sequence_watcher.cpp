/*
 * Looks at regular intervals for new files in the shown image sequences and hands longer lists
 * back through the installed hooks. The thread loops over short sleeps until the running flag is
 * cleared, and each look takes one set of hooks for both tracks.
 */
#include "media/readers/sequence_watcher.h"

#include <thread>
#include <utility>

#include "media/readers/installed_hooks.h"
#include "foundation/running_flag.h"
#include "platform/threads.h"

namespace {

// 20 steps of 100 ms put about 2 seconds between looks, while shutdown is noticed after about one
// step.
constexpr int kStepsPerLook = 20;
constexpr std::chrono::milliseconds kStep{100};

InstalledHooks<SequenceWatchHooks>& WatchHooks() {
    static auto* const hooks = new InstalledHooks<SequenceWatchHooks>();
    return *hooks;
}

void WatchTrack(const SequenceWatchHooks& hooks, const WatchedTrack& track) {
    if (!track.snapshot || !track.replace_if_unchanged || !hooks.relist_if_grown) return;
    if (track.shows_movie && track.shows_movie()) return;
    const SharedFileList snapshot = track.snapshot();
    if (!snapshot || snapshot->empty()) return;
    std::vector<std::string> listing = hooks.relist_if_grown(*snapshot);
    if (listing.empty()) return;
    // The snapshot goes back with the new listing so that the receiver can tell whether its list
    // was changed during the relisting.
    track.replace_if_unchanged(snapshot, std::move(listing));
}

}  // namespace

void SetSequenceWatchHooks(SequenceWatchHooks hooks) { WatchHooks().Install(std::move(hooks)); }

std::shared_ptr<const SequenceWatchHooks> CurrentSequenceWatchHooks() { return WatchHooks().Current(); }

void SequenceWatcherThread() {
    SetCurrentThreadName("qj-seq-watch");
    detail::RunSequenceWatcher(RunningFlag(), kStep);
}

namespace detail {

void WatchSequencesOnce() {
    const auto hooks = WatchHooks().Current();
    WatchTrack(*hooks, hooks->track_a);
    if (hooks->ab_mode_on && hooks->ab_mode_on()) WatchTrack(*hooks, hooks->track_b);
}

void RunSequenceWatcher(const std::atomic<bool>& running, std::chrono::milliseconds step) {
    for (;;) {
        for (int i = 0; i < kStepsPerLook; ++i) {
            if (!running.load()) return;
            std::this_thread::sleep_for(step);
        }
        if (!running.load()) return;
        WatchSequencesOnce();
    }
}

}  // namespace detail
