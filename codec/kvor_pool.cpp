/*
 * Shares a loop's indices among the caller and queued helpers through one atomic counter, so
 * faster threads simply take more. Each parallel loop has its own Job, held by shared_ptr because
 * a queued helper may start after the loop has returned. Helpers register under the job's mutex
 * before they touch the function; the caller closes the job, waits for the registered ones to
 * leave, then rethrows the first error.
 */
#include "codec/kvor_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/worker_pool.h"

namespace kvor {

struct Pool::Job {
    IndexFunction function;
    std::size_t count = 0;
    // Each fetch hands out one index. Threads overshoot `count` when they find no work, so any
    // value at or above it means the loop is used up.
    std::atomic<std::size_t> next{0};
    std::atomic<uint32_t> next_worker{1};

    std::mutex mutex;
    std::condition_variable helper_left;
    bool closed = false;  // the caller took the last index: a helper starting now has nothing to do
    std::size_t helpers_in = 0;
    std::exception_ptr error;

    // Call it from a catch block and without holding `mutex`, which it locks itself.
    void KeepFirstError() {
        std::lock_guard<std::mutex> lock(mutex);
        if (!error) error = std::current_exception();
    }
};

Pool& Pool::instance() {
    // Leaked on purpose: workers may still be inside a task while statics are
    // destroyed at exit.
    static Pool* pool = new Pool(std::thread::hardware_concurrency());
    return *pool;
}

Pool::Pool(unsigned hardware_threads) : hardware_threads_(hardware_threads) {
    // Leaves one thread for the caller: 8 hardware threads give 7 workers, 64 give 31, and 1 gives
    // none.
    const unsigned wanted = hardware_threads == 0 ? 3u : std::min(hardware_threads - 1u, 31u);
    if (wanted == 0) return;
    WorkerPool::Options options;
    options.thread_name = "qj-kvor-band";
    options.workers = wanted;
    options.idle = WorkerPool::Idle::kWorkersStay;
    try {
        workers_ = std::make_unique<WorkerPool>(std::move(options));
        worker_count_ = workers_->StartWorkers();
    } catch (const std::exception&) {
        // No memory for the pool: every loop runs on its caller.
        workers_.reset();
        worker_count_ = 0;
    }
}

// Defined here, where WorkerPool is a complete type, as unique_ptr needs to delete it.
Pool::~Pool() = default;

void Pool::parallelFor(std::size_t count, const IndexFunction& function) {
    if (count == 0) {
        return;
    }
    const std::size_t threads = hardware_threads_ == 0 ? 4u : hardware_threads_;
    // Includes the caller: 10 indices on 8 threads make 8 participants, so 7 helpers are queued
    // and worker numbers stay below 8.
    const std::size_t participants = std::min<std::size_t>({threads, count, 32u});
    if (participants <= 1 || count < 4 || worker_count_ == 0) {
        for (std::size_t i = 0; i < count; ++i) {
            function(i, 0);
        }
        return;
    }
    auto job = std::make_shared<Job>();
    job->function = function;
    job->count = count;
    for (std::size_t i = 1; i < participants; ++i) {
        workers_->Queue([job] { helperTask(job); });
    }
    try {
        runIndices(*job, 0);
    } catch (...) {
        job->next.store(count);  // the helpers take no index more
        job->KeepFirstError();
    }
    std::unique_lock<std::mutex> lock(job->mutex);
    // Closing and registering share one mutex, so a helper has either registered and is waited
    // for, or sees `closed` and leaves.
    job->closed = true;
    job->helper_left.wait(lock, [&] { return job->helpers_in == 0; });
    if (job->error) {
        std::rethrow_exception(job->error);
    }
}

void Pool::helperTask(const std::shared_ptr<Job>& job) {
    {
        std::lock_guard<std::mutex> lock(job->mutex);
        // A late helper must not call the function: what it captured by reference, as the lambda
        // in kvorParallelFor does, may be gone once parallelFor has returned.
        if (job->closed) {
            return;
        }
        ++job->helpers_in;
    }
    try {
        if (job->next.load() < job->count) {
            runIndices(*job, job->next_worker.fetch_add(1));
        }
    } catch (...) {
        job->next.store(job->count);
        job->KeepFirstError();
    }
    {
        // Leaving under the mutex also makes this helper's writes visible to the caller that then
        // reads 0.
        std::lock_guard<std::mutex> lock(job->mutex);
        --job->helpers_in;
    }
    job->helper_left.notify_all();
}

void Pool::runIndices(Job& job, uint32_t worker) {
    for (std::size_t i = job.next.fetch_add(1); i < job.count; i = job.next.fetch_add(1)) {
        job.function(i, worker);
    }
}

void kvorParallelFor(std::size_t count, const std::function<void(std::size_t index)>& function) {
    if (count == 0) {
        return;
    }
    Pool::instance().parallelFor(count, [&function](std::size_t index, uint32_t) { function(index); });
}

}  // namespace kvor
