#pragma once
// One report export at a time, a job of a serial pool named for it; its
// outcome waits in a small queue for the main loop (the oldest dropped past
// eight), and shutdown waits for the job and lets the pool go.
#include <deque>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/debug_log.h"
#include "platform/worker_pool.h"

template <typename Outcome>
class ReportRunner {
public:
    static constexpr std::size_t kMaxWaiting = 8;

    // False (nothing started) while the previous export runs or when no
    // thread can be started.
    bool Start(const std::string& thread_name, std::function<Outcome()> work) {
        std::lock_guard lock(mutex_);
        if (running_) return false;
        if (!pool_) pool_ = std::make_unique<WorkerPool>(WorkerPool::Options{.thread_name = thread_name});
        // The export before, if only its flag was left to set, ends first: the pool is serial.
        running_ = pool_->Queue([this, thread_name, work = std::move(work)] { Run(thread_name, work); });
        if (!running_) WriteErrorLog("[ReviewDir] cannot start " + thread_name + ": no thread to be had");
        return running_;
    }

    bool Running() {
        std::lock_guard lock(mutex_);
        return running_;
    }

    std::vector<Outcome> Take() {
        std::lock_guard lock(mutex_);
        std::vector<Outcome> taken(std::make_move_iterator(outcomes_.begin()),
                                   std::make_move_iterator(outcomes_.end()));
        outcomes_.clear();
        return taken;
    }

    void Join() {
        std::unique_ptr<WorkerPool> pool;
        {
            std::lock_guard lock(mutex_);
            pool = std::move(pool_);
        }
        JoinAndRelease(pool);  // a job queued and not yet taken still runs
    }

private:
    // An export that throws gives no outcome, but the next may start.
    void Run(const std::string& name, const std::function<Outcome()>& work) {
        try {
            Finish(work());
        } catch (const std::exception& error) {
            WriteErrorLog("[ReviewDir] " + name + " stopped by an error: " + error.what());
            std::lock_guard lock(mutex_);
            running_ = false;
        }
    }

    void Finish(Outcome outcome) {
        std::lock_guard lock(mutex_);
        if (outcomes_.size() >= kMaxWaiting) outcomes_.pop_front();
        outcomes_.push_back(std::move(outcome));
        running_ = false;
    }

    std::mutex mutex_;
    bool running_ = false;
    std::deque<Outcome> outcomes_;
    std::unique_ptr<WorkerPool> pool_;  // last: its job ends before what it uses goes
};
