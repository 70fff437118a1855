#pragma once
// One report export at a time on its own named thread; its outcome waits in
// a small queue for the main loop (the oldest dropped past eight), and
// shutdown joins the thread.
#include <deque>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/debug_log.h"
#include "foundation/thread_names.h"

template <typename Outcome>
class ReportRunner {
public:
    static constexpr std::size_t kMaxWaiting = 8;

    // False (nothing started) while the previous export runs or when no
    // thread can be started.
    bool Start(const std::string& thread_name, std::function<Outcome()> work) {
        std::lock_guard lock(mutex_);
        if (running_) return false;
        if (thread_.joinable()) thread_.join();  // finished: only its flag was left to set
        running_ = true;
        try {
            thread_ = StartNamedThread(thread_name, [this, work = std::move(work)] { Finish(work()); });
        } catch (const std::system_error& error) {
            running_ = false;
            WriteDebugLog("[ReviewDir] cannot start " + thread_name + ": " + error.what());
            return false;
        }
        return true;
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
        std::thread thread;
        {
            std::lock_guard lock(mutex_);
            thread = std::move(thread_);
        }
        if (thread.joinable()) thread.join();
    }

private:
    void Finish(Outcome outcome) {
        std::lock_guard lock(mutex_);
        if (outcomes_.size() >= kMaxWaiting) outcomes_.pop_front();
        outcomes_.push_back(std::move(outcome));
        running_ = false;
    }

    std::mutex mutex_;
    std::thread thread_;
    bool running_ = false;
    std::deque<Outcome> outcomes_;
};
