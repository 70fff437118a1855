/*
 * Handles a refused frame allocation on the thread that met it. The shared throttle and the
 * thread's own tracker give a verdict, which decides whether the cache is asked for memory, what
 * is logged and how long the thread sleeps. The shortage check runs whatever the verdict.
 */
#include "media/cache/frame_memory_refusal.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <thread>

#include "foundation/debug_log.h"
#include "foundation/frame_memory_state.h"
#include "foundation/main_loop_wake.h"
#include "foundation/paths.h"
#include "foundation/running_flag.h"
#include "media/cache/clip_latency_ring.h"
#include "media/cache/memory_budget.h"
#include "media/cache/memory_refusal.h"
#include "media/cache/memory_shortage.h"
#include "media/cache/ram_cache.h"

namespace {

constexpr uint64_t kLeastGiveBack = 512 * kBudgetMiB;
constexpr auto kGiveBackPoll = std::chrono::milliseconds(5);
constexpr auto kLongestGiveBackWait = std::chrono::milliseconds(250);

std::atomic<uint64_t> refusal_count{0};

// Held only while a tracker notes a refusal.
std::mutex refusal_mutex;
GiveBackThrottle throttle;  // guarded by refusal_mutex
// One per thread, so a run of refusals on one thread is not mixed with another's; the throttle is
// what they share.
thread_local RefusalTracker thread_tracker;

uint64_t GiveBackAmount(uint64_t frame_bytes) {
    // Caps at the largest value where eight frames would overflow. A 100 MiB frame asks for 800
    // MiB; an 8 MiB frame, or an unknown size of 0, gets the 512 MiB floor.
    const uint64_t eight_frames =
        frame_bytes > std::numeric_limits<uint64_t>::max() / 8 ? std::numeric_limits<uint64_t>::max() : frame_bytes * 8;
    return std::max(eight_frames, kLeastGiveBack);
}

// Asks the cache for room (when the verdict says so) and waits, at most
// 250 ms, for its give-back worker to report that the memory is gone: the
// main loop's next SetLimit serves the request.
void AskCacheForRoom(RAMCache& cache, bool give_back_now, uint64_t amount) {
    // Read before the request is made: a give-back that finished in between would otherwise go
    // unnoticed and the loop would wait out its full time.
    const uint64_t generation = cache.GiveBackGeneration();
    // Without a request of its own the thread still waits below, so it can profit from a give-back
    // already under way.
    if (give_back_now) {
        cache.AddGiveBackRequest(amount);
        RequestMainLoopWake(WakeReason::Cache);
    }
    const auto deadline = std::chrono::steady_clock::now() + kLongestGiveBackWait;
    while (cache.GiveBackGeneration() == generation && RunningFlag().load() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kGiveBackPoll);
    }
}

void LogRefusal(const std::string& tag, int32_t frame, const std::string& path, const RefusalVerdict& verdict,
                uint64_t amount, uint64_t refusals) {
    if (verdict.stuck) {
        WriteWarningLog("[Memory] " + tag + ": memory refused " + std::to_string(RefusalTracker::kStuckCount) +
                        " times in a row at " + FileNameOf(path) +
                        " with nothing decoded between: the cache is left alone, tried again every 2 s");
        return;
    }
    // MemoryLogDue() is consulted only for a refusal that asks for memory, after the stuck case
    // has returned.
    if (!verdict.give_back_now || !MemoryLogDue()) return;
    const SystemMemoryReading last = ReadLastSystemReading().reading;
    WriteWarningLog("[Memory] " + tag + ": memory refused at frame " + std::to_string(frame) + " of " +
                    FileNameOf(path) + ": the cache gives back " + FormatGiB(amount) +
                    " GB (the frames read last first), the frame is tried again or skipped; RAM free " +
                    FormatGiB(last.ram_free) + " GB, " + CommitFreeText(last) + "; " + std::to_string(refusals) +
                    " refusals so far");
}

}  // namespace

void HandleFrameMemoryRefusal(const std::string& tag, int32_t frame, const std::string& path, uint64_t frameBytes) {
    // fetch_add returns the count before this refusal, so 1 is added to include it in the log.
    const uint64_t refusals = refusal_count.fetch_add(1) + 1;
    const uint64_t amount = GiveBackAmount(frameBytes);
    RefusalVerdict verdict;
    {
        // The lock ends with this block because the steps after it can sleep; holding it would
        // stall other threads' refusals.
        std::lock_guard<std::mutex> lock(refusal_mutex);
        verdict = thread_tracker.Note(throttle, CurrentThreadFrameMemory().framesHandedOut, SteadyClockMs());
    }
    RAMCache* cache = MemoryRulesCache();
    // An untracked verdict or an absent cache skips the request and its wait, but not the steps
    // that follow.
    if (cache != nullptr && verdict.tracked) AskCacheForRoom(*cache, verdict.give_back_now, amount);
    CheckSystemShortage(true);
    LogRefusal(tag, frame, path, verdict, amount, refusals);
    SleepWhileRunning(verdict.wait_ms);
}

uint64_t FrameMemoryRefusalCount() { return refusal_count.load(); }

namespace detail {

void ResetGiveBackThrottleForTest() {
    std::lock_guard<std::mutex> lock(refusal_mutex);
    // The refusal count and the threads' own trackers keep their state.
    throttle = GiveBackThrottle{};
}

}  // namespace detail
