#include "tracker/tracker_worker.h"

#include <chrono>
#include <future>

#include "foundation/debug_log.h"
#include "foundation/thread_names.h"

struct TrackerWorker::Shared {
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Queued> queue;
    std::vector<std::pair<std::string, Completion>> results;
    std::string running_label;
    std::string last_queued_label;
    std::shared_ptr<std::atomic<bool>> running_cancel;
    uint64_t generation = 0;
    bool stopping = false;
    std::promise<void> finished;
};

TrackerWorker::~TrackerWorker() { Stop({}, std::chrono::milliseconds(3000)); }

bool TrackerWorker::Submit(const std::string& label, Job job) {
    if (!shared_) shared_ = std::make_shared<Shared>();
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->stopping) return false;
        shared_->queue.push_back({label, std::move(job), shared_->generation});
        shared_->last_queued_label = label;
    }
    if (!thread_.joinable()) thread_ = std::thread(Run, shared_);
    shared_->wake.notify_one();
    return true;
}

void TrackerWorker::Run(std::shared_ptr<Shared> shared) {
    SetCurrentThreadName("qj-tracker");
    std::unique_lock lock(shared->mutex);
    while (true) {
        shared->wake.wait(lock, [&] { return shared->stopping || !shared->queue.empty(); });
        if (shared->stopping) break;
        Queued next = std::move(shared->queue.front());
        shared->queue.pop_front();
        auto cancel = std::make_shared<std::atomic<bool>>(next.generation < shared->generation);
        shared->running_cancel = cancel;
        shared->running_label = next.label;
        lock.unlock();
        Completion completion;
        try {
            completion = next.job(*cancel);
        } catch (const std::exception& error) {
            // A job that throws must not take the thread down; its completion is lost.
            completion = nullptr;
        }
        lock.lock();
        shared->running_label.clear();
        shared->running_cancel.reset();
        if (completion && !shared->stopping) shared->results.emplace_back(next.label, std::move(completion));
    }
    lock.unlock();
    shared->finished.set_value();
}

std::vector<TrackerWorker::Completion> TrackerWorker::TakeCompletions() {
    std::vector<Completion> ready;
    if (!shared_) return ready;
    std::lock_guard lock(shared_->mutex);
    for (auto& [label, completion] : shared_->results) ready.push_back(std::move(completion));
    shared_->results.clear();
    return ready;
}

std::string TrackerWorker::StateLabel() const {
    if (!shared_) return "idle";
    std::lock_guard lock(shared_->mutex);
    if (!shared_->running_label.empty()) return shared_->running_label;
    if (!shared_->queue.empty() || !shared_->results.empty()) return shared_->last_queued_label;
    return "idle";
}

bool TrackerWorker::Busy() const {
    if (!shared_) return false;
    std::lock_guard lock(shared_->mutex);
    return !shared_->running_label.empty() || !shared_->queue.empty();
}

void TrackerWorker::Cancel() {
    if (!shared_) return;
    std::lock_guard lock(shared_->mutex);
    ++shared_->generation;
    if (shared_->running_cancel) shared_->running_cancel->store(true);
}

bool TrackerWorker::Stop(const std::function<void()>& interrupt, std::chrono::milliseconds patience) {
    if (!shared_ || !thread_.joinable()) return true;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        shared_->queue.clear();
        shared_->results.clear();
        if (shared_->running_cancel) shared_->running_cancel->store(true);
    }
    shared_->wake.notify_all();
    if (interrupt) interrupt();
    std::future<void> finished = shared_->finished.get_future();
    if (finished.wait_for(patience) == std::future_status::ready) {
        thread_.join();
        return true;
    }
    // It holds its own share of the state and ends when its request does.
    WriteDebugLog("[Tracker] a request still running after " + std::to_string(patience.count()) +
                  " ms is left to end on its own");
    thread_.detach();
    return false;
}
