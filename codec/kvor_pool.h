#pragma once
// The codec's one process-wide set of worker threads and its parallel loop,
// in which the calling thread takes part. Nested loops never deadlock: a
// caller waits only for the helpers that joined its loop, and those are
// running; a helper that starts after the caller took the last index leaves
// at once.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class WorkerPool;

namespace kvor {

class Pool {
public:
    using IndexFunction = std::function<void(std::size_t index, uint32_t worker)>;

    // Made on first use and never destroyed; its threads run until the process ends.
    static Pool& instance();

    // Starts max(0, min(hardware_threads - 1, 31)) workers, 3 when the count is
    // unknown (0). A thread that cannot start ends the starting: the pool keeps
    // the workers it has, and with none every loop runs on the caller.
    explicit Pool(unsigned hardware_threads);
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool();

    // Runs function(i, worker) once for every i below count and returns when
    // all have finished. The caller is worker 0, helpers 1, 2, ... as they
    // join. An error thrown by any of them reaches the caller, once every
    // helper has left.
    void parallelFor(std::size_t count, const IndexFunction& function);

    std::size_t WorkerCount() const { return worker_count_; }

private:
    struct Job;

    static void helperTask(const std::shared_ptr<Job>& job);
    static void runIndices(Job& job, uint32_t worker);

    unsigned hardware_threads_ = 0;
    std::unique_ptr<WorkerPool> workers_;
    std::size_t worker_count_ = 0;
};

// Does nothing for count 0; otherwise the pool's parallelFor without the worker number.
void kvorParallelFor(std::size_t count, const std::function<void(std::size_t index)>& function);

}  // namespace kvor
