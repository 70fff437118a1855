/*
 * Passes a row switch's requests on to the running process: clip reads and pin checks go to
 * threads, probe facts to the playlist, and the wait watches the queue of finished probes. The
 * class keeps no state of its own, so one static object is enough.
 */
#include "app/clip_switch/row_switch_peers.h"

#include <chrono>
#include <memory>
#include <mutex>

#include "app/clip_switch/row_switch_tracks.h"
#include "foundation/debug_log.h"
#include "media/readers/clip_probe.h"
#include "media/readers/picture_attributes_probe.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/clip_probe_results.h"
#include "playlist/picture_facts.h"
#include "playlist/playlist_manager.h"

namespace {

class RunningPeers final : public RowSwitchPeers {
public:
    void StartClipProbe(const ClipProbeJob& job) override { ::StartClipProbe(std::make_shared<ClipProbeJob>(job)); }

    void ApplyProbeFacts(int32_t row, const std::string& path, const ClipProbeFacts& facts) override {
        Playlist().ApplyClipProbeResult(static_cast<uint64_t>(row), path, facts, true);
    }

    void StartPinCheck(const std::string& path) override { StartPinCheckB(path); }

    void WaitForProbeUntil(double until_seconds) override {
        // The argument is a point on the SecondsSinceStart clock, not a length: 12.020 asked for
        // at 12.005 waits about 15 ms, and a time already past returns at once.
        const double left = until_seconds - SecondsSinceStart();
        if (left <= 0.0) return;
        MainLoopPacingWaitState& wait = MainLoopPacingWait();
        std::unique_lock<std::mutex> lock(wait.mutex);
        // The queue is checked before sleeping, so a result that landed earlier ends the wait
        // immediately.
        wait.wake.wait_for(lock, std::chrono::duration<double>(left),
                           [] { return ClipProbeResultQueue().size_approx() > 0; });
    }

    double SecondsSinceStart() override { return ::SecondsSinceStart(); }
};

}  // namespace

RowSwitchPeers& RunningRowSwitchPeers() {
    static RunningPeers peers;
    DOVRANE_MAIN_THREAD_STATIC(peers);
    return peers;
}
