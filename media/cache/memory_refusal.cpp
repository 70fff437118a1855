/*
 * Decides how a thread reacts to refused frame allocations and reruns fill passes that ran out of
 * memory. RefusalTracker::Note updates the thread's own count first, then the shared throttle,
 * which decides whether the cache is asked for memory now. Note takes no lock, so callers sharing
 * a throttle must serialize their calls. The waits and the retry loop watch the running flag so
 * that shutdown can end them.
 */
#include "media/cache/memory_refusal.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <thread>

#include "foundation/running_flag.h"
#include "media/cache/frame_memory_refusal.h"

namespace {

constexpr int64_t kRunRestartMs = 10000;  // a quiet spell after which counts start again
constexpr int32_t kLongestRefusalWaitMs = 2000;
constexpr int64_t kFillRetryMs = 250;

// 0 for the first refusal in a row, then 250 ms doubled per step, at most 2 s.
int32_t WaitForCount(int32_t count) {
    if (count <= 1) return 0;
    // Counts 2, 3, 4 and 5 give 250, 500, 1000 and 2000 ms; count 6 would give 4000 and is cut to
    // 2000.
    return std::min<int32_t>(kLongestRefusalWaitMs, 250 << std::min(count - 2, 4));
}

bool ProgramRunning() { return RunningFlag().load(); }

}  // namespace

RefusalVerdict RefusalTracker::Note(GiveBackThrottle& throttle, uint64_t key, int64_t now_ms) {
    if (key != last_key || now_ms - last_ms >= kRunRestartMs) count = 0;
    last_key = key;
    last_ms = now_ms;
    // Taken before the count rises, so `stuck` is reported only on the step from 6 to 7 and not on
    // later refusals of the same run.
    const bool was_stuck = count >= kStuckCount;
    if (count < kStuckCount) ++count;

    RefusalVerdict verdict;
    verdict.wait_ms = WaitForCount(count);
    if (count >= kStuckCount) {
        // Asking the cache again would only empty it for a frame that never fits.
        verdict.stuck = !was_stuck;
        verdict.wait_ms = kLongestRefusalWaitMs;
        return verdict;
    }
    verdict.tracked = true;
    if (now_ms - throttle.last_refusal_ms >= kRunRestartMs) throttle.interval_ms = 0;
    throttle.last_refusal_ms = now_ms;
    // The gap runs from the last granted request, and only a grant doubles it. After a first
    // refusal at 0 ms, one at 100 ms is turned down and one at 300 ms is granted, raising the
    // interval from 250 to 500.
    if (throttle.interval_ms > 0 && now_ms - throttle.last_give_back_ms < throttle.interval_ms) return verdict;
    verdict.give_back_now = true;
    throttle.interval_ms =
        throttle.interval_ms == 0 ? 250 : std::min<int64_t>(throttle.interval_ms * 2, kLongestRefusalWaitMs);
    throttle.last_give_back_ms = now_ms;
    return verdict;
}

void SleepWhileRunning(int64_t ms) {
    constexpr auto kSlice = std::chrono::milliseconds(10);
    for (int64_t slept = 0; slept < ms && ProgramRunning(); slept += kSlice.count()) {
        std::this_thread::sleep_until(std::chrono::steady_clock::now() + kSlice);
    }
}

bool RunFillWithMemoryRetry(const std::function<bool()>& fill, const std::string& path, FillRetryState& state,
                            int32_t worker) {
    // At shutdown the fill's own thread stops and joins its helpers before it returns.
    auto leave_at_shutdown = [&] {
        // Only worker 0 joins; an extra worker doing so would wait for itself. The stop is
        // requested before the join so that helpers in this retry loop leave it.
        if (worker == 0) {
            state.RequestStop();
            state.JoinExtraWorkers();
        }
        return false;
    };
    for (;;) {
        try {
            return fill();
        } catch (const std::bad_alloc&) {
            HandleFrameMemoryRefusal("[IntraFill]", -1, path, state.FrameOnScreenBytes());
        }
        const bool stop_requested = state.StopRequested();
        if (!ProgramRunning()) return leave_at_shutdown();
        // Worker 0 does not leave on a stop request here; it runs the fill again and returns what
        // that gives.
        if (worker > 0 && stop_requested) return false;
        SleepWhileRunning(kFillRetryMs);
        if (!ProgramRunning()) return leave_at_shutdown();
    }
}
