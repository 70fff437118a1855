#pragma once
// A fixed number of worker threads taking keyed jobs from one queue. A key is
// queued or running at most once, so asking again for work already asked for
// costs nothing. Workers start as jobs come, never more than the limit; a job
// that finds no worker waits in the queue. The stop refuses new jobs, drops
// the queued ones, asks the running ones to stop and waits a bounded time for
// them; the join that follows waits for every worker.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class KeyedJobPool {
public:
    // The job's stop request, set by Stop; a job looks at it often.
    using Job = std::function<void(const std::atomic<bool>& stop_asked)>;
    // Starts a thread running the body; may throw (std::system_error).
    using ThreadStarter = std::function<std::thread(std::function<void()>)>;

    enum class Posted { kQueued, kAlreadyThere, kRefused, kStopped };

    // `starter` starts (and names) the worker threads.
    KeyedJobPool(size_t workers, ThreadStarter starter);
    ~KeyedJobPool();  // stops without a wait and joins
    KeyedJobPool(const KeyedJobPool&) = delete;
    KeyedJobPool& operator=(const KeyedJobPool&) = delete;

    // Queues the job unless its key is queued or running (kAlreadyThere), or
    // the pool stopped (kStopped). `first` puts it before the jobs already
    // waiting. When no worker is alive and none can start, the job is taken
    // back out: kRefused, nothing left.
    Posted Post(const std::string& key, Job job, bool first = false);
    bool Holds(const std::string& key) const;  // queued or running
    // Jobs queued that no worker took yet; lock-free, for jobs that give way.
    bool HasWaiting() const { return waiting_.load(std::memory_order_relaxed) > 0; }
    // A job posted first waits: long jobs with nothing to do make room.
    bool HasFirstWaiting() const { return first_waiting_.load(std::memory_order_relaxed) > 0; }
    size_t Running() const;

    // Refuses new jobs, drops the queued ones, asks running ones to stop and
    // waits up to `bound` for them to end. Returns the jobs still running.
    size_t Stop(std::chrono::milliseconds bound);
    // Waits for every worker to end (after Stop, jobs asked to stop end soon).
    void JoinWorkers();

private:
    struct Entry {
        std::string key;
        Job job;
        bool first = false;
    };

    void WorkerMain();
    bool StartWorkerLocked();
    void CountWaitingLocked();

    const size_t limit_;
    const ThreadStarter starter_;
    mutable std::mutex mutex_;
    std::condition_variable work_;   // a job was queued or the pool stops
    std::condition_variable ended_;  // a job ended
    std::deque<Entry> queue_;
    std::map<std::string, std::shared_ptr<std::atomic<bool>>> running_;  // key -> its stop request
    std::vector<std::thread> threads_;
    size_t idle_ = 0;  // workers waiting for a job
    bool stopping_ = false;
    std::atomic<size_t> waiting_{0};
    std::atomic<size_t> first_waiting_{0};
};
