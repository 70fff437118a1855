#pragma once
// The codec's one process-wide pool of worker threads and its parallel loop,
// in which the calling thread takes part. Nested loops never deadlock: a
// caller waiting for its helpers runs queued tasks of any call meanwhile.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kvor {

class Pool {
public:
    using IndexFunction = std::function<void(std::size_t index, uint32_t worker)>;

    // Made on first use and never destroyed; its threads run until the process ends.
    static Pool& instance();

    // Starts max(0, min(hardwareThreads - 1, 31)) workers, 3 when the count is
    // unknown (0). A thread that cannot start ends the starting: the pool keeps
    // the workers it has, and with none every loop runs on the caller.
    explicit Pool(unsigned hardwareThreads);
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool();

    // Runs function(i, worker) once for every i below count and returns when
    // all have finished. The caller is worker 0, helpers 1, 2, ... as they start.
    void parallelFor(std::size_t count, const IndexFunction& function);

    std::size_t workerCount() const { return workers_.size(); }

private:
    struct Job;
    using Task = std::function<void()>;

    static void helperTask(const std::shared_ptr<Job>& job);
    static void runIndices(Job& job, uint32_t worker);
    void workerLoop();
    bool runOneQueuedTask();

    unsigned hardwareThreads_ = 0;
    std::vector<std::thread> workers_;
    std::deque<Task> queue_;
    std::mutex queueMutex_;
    std::condition_variable workSignal_;
    std::mutex doneMutex_;
    std::condition_variable doneSignal_;
    bool stopping_ = false;  // only a pool made by a test is ever stopped
};

// Does nothing for count 0; otherwise the pool's parallelFor without the worker number.
void kvorParallelFor(std::size_t count, const std::function<void(std::size_t index)>& function);

}  // namespace kvor
