/*
 * Runs keyed jobs on worker threads that are started on demand. Post puts a job in the queue, a
 * worker moves its key from the queue to the running map under one hold of the mutex, and the key
 * becomes free again when the job has ended. The mutex guards all of this state but is released
 * while a job runs. Stop has to come before JoinWorkers, because workers leave their loop only
 * once stopping is set.
 */
#include "foundation/keyed_job_pool.h"

#include <utility>

KeyedJobPool::KeyedJobPool(size_t workers, ThreadStarter starter)
    : limit_(workers < 1 ? 1 : workers), starter_(std::move(starter)) {}

KeyedJobPool::~KeyedJobPool() {
    Stop(std::chrono::milliseconds(0));
    JoinWorkers();
}

// Call with the mutex held after every change to the queue. The atomics are only hints for
// lock-free readers, so relaxed order is enough.
void KeyedJobPool::CountWaitingLocked() {
    size_t first = 0;
    for (const Entry& entry : queue_) first += entry.first ? 1 : 0;
    waiting_.store(queue_.size(), std::memory_order_relaxed);
    first_waiting_.store(first, std::memory_order_relaxed);
}

// Called with the mutex held, so the new worker waits at its first lock until Post has finished.
bool KeyedJobPool::StartWorkerLocked() {
    try {
        threads_.push_back(starter_([this] { WorkerMain(); }));
        return true;
    } catch (...) {
        return false;
    }
}

KeyedJobPool::Posted KeyedJobPool::Post(const std::string& key, Job job, bool first) {
    std::lock_guard lock(mutex_);
    if (stopping_) return Posted::kStopped;
    if (running_.count(key) != 0) return Posted::kAlreadyThere;
    // A repeated key drops the new job and leaves the queued one in its place, even when the new
    // one asked to be first.
    for (const Entry& entry : queue_)
        if (entry.key == key) return Posted::kAlreadyThere;
    Entry entry{key, std::move(job), first};
    // Among jobs posted first the latest runs first: A then B gives B, A.
    if (first) {
        queue_.push_front(std::move(entry));
    } else {
        queue_.push_back(std::move(entry));
    }
    // A worker more only when every one alive is busy with a job of its own.
    if (idle_ < queue_.size() && threads_.size() < limit_ && !StartWorkerLocked() && threads_.empty()) {
        if (first) {
            queue_.pop_front();
        } else {
            queue_.pop_back();
        }
        return Posted::kRefused;
    }
    CountWaitingLocked();
    work_.notify_one();
    return Posted::kQueued;
}

bool KeyedJobPool::Holds(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (running_.count(key) != 0) return true;
    for (const Entry& entry : queue_)
        if (entry.key == key) return true;
    return false;
}

size_t KeyedJobPool::Running() const {
    std::lock_guard lock(mutex_);
    return running_.size();
}

void KeyedJobPool::WorkerMain() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        --idle_;
        // Checked before the queue is touched, since a stop also wakes workers with nothing
        // queued.
        if (stopping_) return;
        Entry entry = std::move(queue_.front());
        queue_.pop_front();
        CountWaitingLocked();
        auto stop_asked = std::make_shared<std::atomic<bool>>(false);
        running_[entry.key] = stop_asked;
        lock.unlock();
        try {
            entry.job(*stop_asked);
        } catch (...) {
            // A job's failure is its own; the worker goes on with the next.
        }
        // Done without the lock, so destructors of what the job captured may call the pool.
        entry.job = nullptr;  // what the job holds goes before the key is free again
        lock.lock();
        running_.erase(entry.key);
        ended_.notify_all();
    }
}

size_t KeyedJobPool::Stop(std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    queue_.clear();
    CountWaitingLocked();
    for (auto& [key, stop_asked] : running_) stop_asked->store(true);
    work_.notify_all();
    // A bound of 0 checks once and returns, as the destructor wants; the wait releases the mutex
    // so that workers can erase their keys.
    ended_.wait_for(lock, bound, [this] { return running_.empty(); });
    return running_.size();
}

void KeyedJobPool::JoinWorkers() {
    std::vector<std::thread> threads;
    {
        // The threads are taken out under the lock but joined without it, because ending workers
        // need the mutex; a second call finds none left.
        std::lock_guard lock(mutex_);
        threads.swap(threads_);
    }
    for (std::thread& thread : threads)
        if (thread.joinable()) thread.join();
}
