#pragma once
// The threads behind RunParallelFor (foundation/concurrency.h): one pool for
// the process, so that parallel loops started at once from many threads, or
// from inside one another, share the cores instead of each starting threads
// of their own.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/worker_pool.h"

namespace detail {

inline constexpr uint32_t kMaxParallelWorkers = 16;

// Starts a thread running the task; may throw (std::system_error) when it cannot.
using ThreadStarter = WorkerPool::ThreadStarter;

// Helper threads "qj-parallel-N" that join the loops callers run. A caller
// always works on its own loop; a helper joins one only while fewer than
// `busy_limit` threads are at loop work in the whole pool (callers and
// helpers alike), leaves it between indices when callers that came since
// fill the cores, and no loop has more than kMaxParallelWorkers threads.
// A caller never waits for anything but the indices helpers already run, so
// a loop started from inside a loop's body cannot deadlock.
class ParallelPool {
public:
    // Starts `helpers` threads with `start_thread`; the first that cannot
    // start ends the starting, and the pool makes do with those it has.
    ParallelPool(uint32_t helpers, uint32_t busy_limit, const ThreadStarter& start_thread);
    ~ParallelPool();  // stops and joins the helpers
    ParallelPool(const ParallelPool&) = delete;
    ParallelPool& operator=(const ParallelPool&) = delete;

    // body(i) once for every i in [0, count), indices handed out in
    // increasing order; returns when all have run. When calls throw, every
    // other index still runs and the first failure is rethrown at the end.
    void Run(uint64_t count, const std::function<void(uint64_t)>& body);

    uint32_t Helpers() const { return helper_count_; }
    // The threads that could be at a loop started now, its caller included:
    // the busy limit less the threads at loop work, at least 1. A moment's
    // figure, for sizing work; it takes no lock.
    uint32_t Room() const;

private:
    struct Loop;

    void HelperMain();
    Loop* LoopToJoin();
    void Work(Loop& loop, bool helper);

    const uint32_t busy_limit_;
    std::mutex mutex_;
    std::condition_variable work_;  // a loop was posted or a busy thread left its loop
    std::vector<Loop*> loops_;      // posted loops whose indices may not all be handed out
    // Threads at loop work, callers and helpers: changed under the mutex,
    // read without it by helpers between indices.
    std::atomic<uint32_t> busy_{0};
    bool stopping_ = false;
    uint32_t helper_count_ = 0;
    std::unique_ptr<WorkerPool> helpers_;  // last: its threads end before what they use goes
};

// The usable cores less the caller, the pool's helper count.
uint32_t ParallelHelperCount(uint32_t usable_cores);

// The process's pool: sized to the usable cores when first used, never torn
// down (its helpers sleep when there is no loop).
ParallelPool& SharedParallelPool();

}  // namespace detail
