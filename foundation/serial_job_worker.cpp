#include "foundation/serial_job_worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include "platform/threads.h"

struct SerialJobWorker::State {
    State(std::string name, std::function<void()> first_wake)
        : thread_name(std::move(name)), wake(std::move(first_wake)) {}

    const std::string thread_name;
    mutable std::mutex mutex;
    mutable std::condition_variable idle;
    std::deque<Job> queue;
    std::function<void()> wake;
    bool running = false;
    bool stopped = false;
};

SerialJobWorker::SerialJobWorker(std::string thread_name, std::function<void()> wake)
    : state_(std::make_shared<State>(std::move(thread_name), std::move(wake))) {}

SerialJobWorker::~SerialJobWorker() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->stopped = true;
    state_->queue.clear();
    std::thread thread = std::move(thread_);
    lock.unlock();
    if (thread.joinable()) thread.join();
}

void SerialJobWorker::SetWake(std::function<void()> wake) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->wake = std::move(wake);
}

bool SerialJobWorker::Queue(Job job) {
    std::unique_lock<std::mutex> lock(state_->mutex);
    if (state_->stopped) return false;
    state_->queue.push_back(std::move(job));
    if (state_->running) return true;
    state_->running = true;
    // The last thread found the queue empty and is ending (it no longer
    // takes the lock); it is joined before the next one starts.
    std::thread previous = std::move(thread_);
    if (previous.joinable()) {
        lock.unlock();
        previous.join();
        lock.lock();
    }
    // Started under the lock: a Stop sees either no thread or this one.
    thread_ = std::thread([state = state_] { Run(state); });
    return true;
}

int32_t SerialJobWorker::Busy() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return static_cast<int32_t>(state_->queue.size()) + (state_->running ? 1 : 0);
}

bool SerialJobWorker::Idle() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return !state_->running;
}

bool SerialJobWorker::WaitIdle(std::chrono::milliseconds wait) const {
    std::unique_lock<std::mutex> lock(state_->mutex);
    return state_->idle.wait_for(lock, wait, [this] { return !state_->running; });
}

bool SerialJobWorker::Stop(std::chrono::milliseconds deadline) {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->stopped = true;
    state_->queue.clear();
    if (!state_->idle.wait_for(lock, deadline, [this] { return !state_->running; })) return false;
    std::thread thread = std::move(thread_);
    lock.unlock();
    if (thread.joinable()) thread.join();
    return true;
}

void SerialJobWorker::Detach() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (thread_.joinable()) thread_.detach();
}

void SerialJobWorker::Run(const std::shared_ptr<State>& state) {
    SetCurrentThreadName(state->thread_name);
    std::unique_lock<std::mutex> lock(state->mutex);
    for (;;) {
        if (state->queue.empty()) break;  // a Stop cleared it before this thread began
        Job job = std::move(state->queue.front());
        state->queue.pop_front();
        lock.unlock();
        job();
        job = nullptr;  // what the job holds goes before it counts as ended
        lock.lock();
        const bool last = state->queue.empty();
        if (last) {
            state->running = false;
            state->idle.notify_all();
        }
        const std::function<void()> wake = state->wake;
        lock.unlock();
        if (wake) wake();
        // Once idle a new thread may start: this one takes no more jobs.
        if (last) return;
        lock.lock();
    }
    state->running = false;
    state->idle.notify_all();
}
