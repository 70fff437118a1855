/*
 * Runs tracker jobs on a pool thread and hands their completions back to the thread that drains
 * them. Submit counts a job and posts it, Run executes it and stores its completion, and
 * TakeCompletions moves the stored ones out. Labels, counts and results live in Shared under one
 * mutex, and each posted job holds a share of it. Cancel works by a generation number, Stop by
 * closing the pool.
 */
#include "tracker/tracker_worker.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <utility>

#include "foundation/debug_log.h"

struct TrackerWorker::Shared {
    mutable std::mutex mutex;
    size_t queued = 0;  // submitted and not yet started
    std::vector<std::pair<std::string, Completion>> results;
    std::string running_label;
    std::string last_queued_label;
    // Set only while a job runs, so Cancel and Stop can reach that job's flag.
    std::shared_ptr<std::atomic<bool>> running_cancel;
    // Raised by each Cancel; a job carrying a lower number was submitted before it.
    uint64_t generation = 0;
};

TrackerWorker::TrackerWorker()
    : shared_(std::make_shared<Shared>()),
      jobs_(std::make_unique<WorkerPool>(WorkerPool::Options{.thread_name = "qj-tracker"})) {}

// Does nothing if Stop was already called, since jobs_ is then gone.
TrackerWorker::~TrackerWorker() { Stop({}, std::chrono::milliseconds(3000)); }

bool TrackerWorker::Submit(const std::string& label, Job job) {
    if (!jobs_) return false;
    uint64_t generation = 0;
    {
        // Counted before posting, because the job may start, and count itself out, before Post
        // returns.
        std::lock_guard lock(shared_->mutex);
        ++shared_->queued;
        shared_->last_queued_label = label;
        generation = shared_->generation;
    }
    const WorkerPool::Posted posted =
        jobs_->Post([shared = shared_, label, job = std::move(job), generation](const std::atomic<bool>& stop_asked) {
            Run(*shared, label, job, generation, stop_asked);
        });
    if (posted == WorkerPool::Posted::kQueued) return true;
    // The pool refused the job, so Run will not count it out.
    std::lock_guard lock(shared_->mutex);
    --shared_->queued;
    return false;
}

void TrackerWorker::Run(Shared& shared, const std::string& label, const Job& job, uint64_t generation,
                        const std::atomic<bool>& stop_asked) {
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    {
        std::lock_guard lock(shared.mutex);
        if (shared.queued > 0) --shared.queued;  // a stop may have counted it out already
        // A job submitted at generation 4 and started after a Cancel made it 5 begins with its
        // flag set. It is still called, so it can return a completion that reports the cancelling.
        cancel->store(generation < shared.generation || stop_asked.load());
        shared.running_cancel = cancel;
        shared.running_label = label;
    }
    Completion completion;
    try {
        completion = job(*cancel);
    } catch (const std::exception&) {
        // A job that throws must not take the thread down; its completion is lost.
        completion = nullptr;
    }
    std::lock_guard lock(shared.mutex);
    shared.running_label.clear();
    shared.running_cancel.reset();
    if (completion && !stop_asked.load()) shared.results.emplace_back(label, std::move(completion));
}

// Only moves the completions out; the caller runs them after the lock is released, so one of them
// may call Submit, which takes the same mutex.
std::vector<TrackerWorker::Completion> TrackerWorker::TakeCompletions() {
    std::vector<Completion> ready;
    std::lock_guard lock(shared_->mutex);
    for (auto& [label, completion] : shared_->results) ready.push_back(std::move(completion));
    shared_->results.clear();
    return ready;
}

std::string TrackerWorker::StateLabel() const {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->running_label.empty()) return shared_->running_label;
    if (shared_->queued > 0 || !shared_->results.empty()) return shared_->last_queued_label;
    return "idle";
}

bool TrackerWorker::Busy() const {
    std::lock_guard lock(shared_->mutex);
    // Waiting results do not count as busy, though StateLabel still shows a label for them.
    return !shared_->running_label.empty() || shared_->queued > 0;
}

void TrackerWorker::Cancel() {
    std::lock_guard lock(shared_->mutex);
    ++shared_->generation;
    if (shared_->running_cancel) shared_->running_cancel->store(true);
}

// The order matters: new jobs are refused first, then the running job's flag is set, then
// `interrupt` is called without the mutex held, and only then does the wait begin. A later call
// returns true at once and does not call `interrupt`.
bool TrackerWorker::Stop(const std::function<void()>& interrupt, std::chrono::milliseconds patience) {
    if (!jobs_) return true;
    jobs_->Stop(std::chrono::milliseconds(0));  // refuses new jobs, drops the queued ones
    {
        std::lock_guard lock(shared_->mutex);
        shared_->queued = 0;
        shared_->results.clear();
        if (shared_->running_cancel) shared_->running_cancel->store(true);
    }
    if (interrupt) interrupt();
    const bool ended = jobs_->Close(patience);
    if (!ended) {
        // It holds its own share of the state and ends when its request does.
        WriteInfoLog("[Tracker] a request still running after " + std::to_string(patience.count()) +
                     " ms is left to end on its own");
        // The pool is destroyed just below, so it has to let go of the running thread first.
        jobs_->Detach();
    }
    jobs_.reset();
    return ended;
}
