#include "codec/kvor_pool.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace kvor {

struct Pool::Job {
    IndexFunction function;
    std::size_t count = 0;
    std::atomic<std::size_t> next{0};
    std::atomic<uint32_t> nextWorker{1};
    std::atomic<int64_t> pending{0};
};

Pool& Pool::instance() {
    // Leaked on purpose: workers may still be inside a task while statics are
    // destroyed at exit.
    static Pool* pool = new Pool(std::thread::hardware_concurrency());
    return *pool;
}

Pool::Pool(unsigned hardwareThreads) : hardwareThreads_(hardwareThreads) {
    const unsigned wanted = hardwareThreads == 0 ? 3u : std::min(hardwareThreads - 1u, 31u);
    workers_.reserve(wanted);
    for (unsigned i = 0; i < wanted; ++i) {
        try {
            workers_.emplace_back([this] { workerLoop(); });
        } catch (const std::exception&) {
            // No thread (or no memory for one): keep the workers that started;
            // with none, every loop runs on its caller.
            break;
        }
    }
}

Pool::~Pool() {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        stopping_ = true;
    }
    workSignal_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

void Pool::parallelFor(std::size_t count, const IndexFunction& function) {
    if (count == 0) {
        return;
    }
    const std::size_t threads = hardwareThreads_ == 0 ? 4u : hardwareThreads_;
    const std::size_t participants = std::min<std::size_t>({threads, count, 32u});
    if (participants <= 1 || count < 4 || workers_.empty()) {
        for (std::size_t i = 0; i < count; ++i) {
            function(i, 0);
        }
        return;
    }
    auto job = std::make_shared<Job>();
    job->function = function;
    job->count = count;
    job->pending.store(static_cast<int64_t>(participants - 1));
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        for (std::size_t i = 1; i < participants; ++i) {
            queue_.emplace_back([job] { helperTask(job); });
        }
    }
    workSignal_.notify_all();

    runIndices(*job, 0);
    while (job->pending.load() > 0) {
        if (runOneQueuedTask()) {
            continue;
        }
        // The done signal is only a hint; the short wait bounds a missed wake-up.
        std::unique_lock<std::mutex> lock(doneMutex_);
        doneSignal_.wait_for(lock, std::chrono::microseconds(200), [&] { return job->pending.load() <= 0; });
    }
}

bool Pool::runOneQueuedTask() {
    Task task;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (queue_.empty()) {
            return false;
        }
        task = std::move(queue_.front());
        queue_.pop_front();
    }
    task();
    doneSignal_.notify_all();
    return true;
}

void Pool::helperTask(const std::shared_ptr<Job>& job) {
    if (job->next.load() < job->count) {
        runIndices(*job, job->nextWorker.fetch_add(1));
    }
    job->pending.fetch_sub(1);
}

void Pool::runIndices(Job& job, uint32_t worker) {
    for (std::size_t i = job.next.fetch_add(1); i < job.count; i = job.next.fetch_add(1)) {
        job.function(i, worker);
    }
}

void Pool::workerLoop() {
    for (;;) {
        Task task;
        {
            std::unique_lock<std::mutex> lock(queueMutex_);
            workSignal_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) {
                return;  // stopping
            }
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
        { std::lock_guard<std::mutex> lock(doneMutex_); }
        doneSignal_.notify_all();
    }
}

void kvorParallelFor(std::size_t count, const std::function<void(std::size_t index)>& function) {
    if (count == 0) {
        return;
    }
    Pool::instance().parallelFor(count, [&function](std::size_t index, uint32_t) { function(index); });
}

}  // namespace kvor
