#include "foundation/owned_threads.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

#include "foundation/debug_log.h"
#include "platform/worker_pool.h"

namespace {

using OwnedPools = std::map<std::string, std::unique_ptr<WorkerPool>>;

struct OwnedRegistry {
    std::mutex mutex;
    OwnedPools pools;
};

// Never destroyed: jobs may still start or end while static destructors run.
OwnedRegistry& Registry() {
    static OwnedRegistry* registry = new OwnedRegistry;
    return *registry;
}

// At the process's end of a run that never called the close (a test's, a
// tool's) the jobs still at work get a bounded wait to end, and every thread
// that ended is joined: a job that ends soon (a decoder's free, which joins
// the codec's own threads) would otherwise end its threads while the process
// exits, under the leak checker's look at every thread's stack. A job still
// at work after the wait is let go.
constexpr auto kExitWait = std::chrono::seconds(10);

struct OwnedThreadsAtExit {
    ~OwnedThreadsAtExit() {
        OwnedRegistry& registry = Registry();
        std::lock_guard lock(registry.mutex);
        const auto deadline = std::chrono::steady_clock::now() + kExitWait;
        for (auto& [name, pool] : registry.pools) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (pool->WaitIdle(std::max(left, std::chrono::milliseconds(0)))) {
                pool->Join();
            } else {
                pool->Detach();
            }
        }
    }
};
OwnedThreadsAtExit g_owned_threads_at_exit;

WorkerPool& PoolOf(OwnedRegistry& registry, const std::string& name, std::size_t at_once) {
    std::unique_ptr<WorkerPool>& pool = registry.pools[name];
    if (!pool)
        pool = std::make_unique<WorkerPool>(
            WorkerPool::Options{.thread_name = name, .workers = at_once, .numbered = false});
    return *pool;
}

// Ends one name's pool at the close: how many of its jobs were let go.
int32_t ClosePool(const std::string& name, WorkerPool& pool, std::chrono::milliseconds waited) {
    const size_t busy = pool.Busy();
    const size_t running = pool.Stop(std::chrono::milliseconds(0));
    if (busy > running)
        WriteWarningLog("[Close] dropped " + std::to_string(busy - running) + " " + name +
                        " job(s) that had not started after " + std::to_string(waited.count()) + " ms");
    if (running == 0) {
        pool.Join();
        return 0;
    }
    pool.Detach();
    WriteWarningLog("[Close] left to the end of the process: " + std::to_string(running) + " " + name +
                    " thread(s) still running after " + std::to_string(waited.count()) + " ms");
    return static_cast<int32_t>(running);
}

}  // namespace

void StartOwnedThread(std::string name, std::function<void()> body, std::size_t at_once) {
    OwnedRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    if (!PoolOf(registry, name, at_once).Queue(std::move(body)))
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "no thread for " + name);
}

int32_t JoinOwnedThreadsAtClose(std::chrono::milliseconds limit) {
    // Taken out first: a job that starts another while the close waits gets
    // a pool of its own instead of waiting on the close.
    OwnedPools pools;
    {
        OwnedRegistry& registry = Registry();
        std::lock_guard lock(registry.mutex);
        pools.swap(registry.pools);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (auto& [name, pool] : pools) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pool->WaitIdle(std::max(left, std::chrono::milliseconds(0)));
    }
    int32_t let_go = 0;
    for (auto& [name, pool] : pools) let_go += ClosePool(name, *pool, limit);
    return let_go;
}
