#include "platform/worker_pool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <iterator>
#include <list>
#include <map>
#include <mutex>
#include <utility>

#include "platform/threads.h"

namespace {

std::atomic<WorkerPoolLog> g_worker_pool_log{nullptr};

void WriteWorkerPoolLog(const std::string& line) {
    if (const WorkerPoolLog log = g_worker_pool_log.load()) log(line);
}

struct PoolEntry {
    std::string key;
    WorkerPool::Job job;
    bool first = false;
};

}  // namespace

struct WorkerPoolThread {
    std::thread thread;
    bool ended = false;
};

namespace {

void JoinThreads(std::list<WorkerPoolThread>& threads) {
    for (WorkerPoolThread& entry : threads)
        if (entry.thread.joinable()) entry.thread.join();
}

}  // namespace

struct WorkerPool::State {
    explicit State(Options given) : options(std::move(given)) {
        if (options.workers < 1) options.workers = 1;
    }

    Options options;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;  // a job was queued or ended, or the pool stops
    std::deque<PoolEntry> queue;
    std::map<std::string, std::shared_ptr<std::atomic<bool>>> running;  // key -> its stop request
    std::list<WorkerPoolThread> threads;                                // a list: each worker keeps its entry's address
    size_t alive = 0;                                                   // threads not yet ended
    size_t started = 0;
    uint64_t unkeyed = 0;  // the jobs without a key get one of their own, after a control byte no caller's key has
    bool stopping = false;
    std::atomic<size_t> waiting{0};
    std::atomic<size_t> first_waiting{0};

    // Kept as jobs come and go, not counted: a burst of jobs makes a long queue.
    size_t first_queued = 0;

    void CountWaitingLocked() {
        waiting.store(queue.size(), std::memory_order_relaxed);
        first_waiting.store(first_queued, std::memory_order_relaxed);
    }

    bool HoldsLocked(const std::string& key) const {
        if (running.count(key) != 0) return true;
        for (const PoolEntry& entry : queue)
            if (entry.key == key) return true;
        return false;
    }

    bool IsCallingThread(const WorkerPoolThread& entry) const {
        return entry.thread.get_id() == std::this_thread::get_id();
    }

    bool HoldsCallingThreadLocked() const {
        return std::any_of(threads.begin(), threads.end(),
                           [this](const WorkerPoolThread& entry) { return IsCallingThread(entry); });
    }

    // The threads that ended, taken out for joining outside the lock.
    std::list<WorkerPoolThread> TakeEndedLocked() {
        std::list<WorkerPoolThread> ended;
        for (auto it = threads.begin(); it != threads.end();) {
            auto next = std::next(it);
            if (it->ended) ended.splice(ended.end(), threads, it);
            it = next;
        }
        return ended;
    }

    std::string NextThreadName() const {
        const int32_t index =
            options.numbered && options.workers > 1 ? static_cast<int32_t>(options.first_number + started) : -1;
        return MakeThreadName(options.thread_name, index);
    }

    // One thread more; false (and nothing kept) when it cannot start.
    bool StartWorkerLocked(const std::shared_ptr<State>& shared) {
        WorkerPoolThread& thread = threads.emplace_back();
        try {
            const auto body = [shared, self = &thread] { WorkerMain(shared, self); };
            if (options.starter) {
                thread.thread = options.starter(body);
            } else {
                thread.thread = std::thread([name = NextThreadName(), body] {
                    SetCurrentThreadName(name);  // first, so the name shows from the thread's start
                    body();
                });
            }
        } catch (...) {
            threads.pop_back();
            return false;
        }
        ++alive;
        ++started;
        return true;
    }
};

void SetWorkerPoolLog(WorkerPoolLog log) { g_worker_pool_log.store(log); }

WorkerPool::WorkerPool(Options options) : state_(std::make_shared<State>(std::move(options))) {}

std::unique_ptr<WorkerPool> WorkerPool::StartLoops(Options options, const Loop& loop) {
    const size_t loops = std::max<size_t>(options.workers, 1);
    auto pool = std::make_unique<WorkerPool>(std::move(options));
    for (size_t index = 0; index < loops; ++index) {
        // A loop queued behind the others would wait for good: each needs a thread of its own.
        const std::string key = "\x1e" + std::to_string(index);
        const Posted posted = pool->Enqueue(
            &key, [loop, index](const std::atomic<bool>& stop_asked) { loop(stop_asked, index); }, false, true);
        if (posted != Posted::kQueued) return index == 0 ? nullptr : std::move(pool);
    }
    return pool;
}

WorkerPool::~WorkerPool() {
    Stop(std::chrono::milliseconds(0));
    Join();
    Detach();  // the calling thread, when it is one of the pool's: it cannot join itself
}

void WorkerPool::WorkerMain(const std::shared_ptr<State>& state, WorkerPoolThread* self) {
    std::unique_lock lock(state->mutex);
    for (;;) {
        if (state->options.idle == Idle::kWorkersStay)
            state->changed.wait(lock, [&] { return state->stopping || !state->queue.empty(); });
        if (state->stopping || state->queue.empty()) break;
        PoolEntry entry = std::move(state->queue.front());
        state->queue.pop_front();
        if (entry.first) --state->first_queued;
        state->CountWaitingLocked();
        auto stop_asked = std::make_shared<std::atomic<bool>>(false);
        state->running[entry.key] = stop_asked;
        lock.unlock();
        try {
            entry.job(*stop_asked);
        } catch (const std::exception& error) {
            WriteWorkerPoolLog("[Thread] " + state->options.thread_name + " stopped by an error: " + error.what());
        } catch (...) {
            WriteWorkerPoolLog("[Thread] " + state->options.thread_name + " stopped by an unknown error");
        }
        entry.job = nullptr;  // what the job holds goes before the job counts as ended
        lock.lock();
        state->running.erase(entry.key);
        state->changed.notify_all();
        const std::function<void()> wake = state->options.wake;
        lock.unlock();
        if (wake) wake();
        lock.lock();
    }
    // Counted as gone under the same lock that saw nothing to do, so a job
    // queued from now on starts a thread of its own.
    self->ended = true;
    --state->alive;
    state->changed.notify_all();
}

WorkerPool::Posted WorkerPool::Post(const std::string& key, Job job, bool first) {
    return Enqueue(&key, std::move(job), first);
}

WorkerPool::Posted WorkerPool::Enqueue(const std::string* key, Job job, bool first, bool own_thread) {
    State& state = *state_;
    std::list<WorkerPoolThread> ended;
    PoolEntry refused;  // a job taken back out goes outside the lock, as the stop's dropped ones do
    Posted posted = Posted::kQueued;
    {
        std::lock_guard lock(state.mutex);
        if (state.stopping) return Posted::kStopped;
        // A job without a key gets a new one, which nothing can hold yet: no
        // look through the queue, which a burst of such jobs makes long.
        if (key != nullptr && state.HoldsLocked(*key)) return Posted::kAlreadyThere;
        if (state.options.max_waiting > 0 && state.queue.size() >= state.options.max_waiting) return Posted::kFull;
        PoolEntry entry{key != nullptr ? *key : "\x1f" + std::to_string(state.unkeyed++), std::move(job), first};
        if (first) {
            state.queue.push_front(std::move(entry));
            ++state.first_queued;
        } else {
            state.queue.push_back(std::move(entry));
        }
        ended = state.TakeEndedLocked();
        // A thread more only when every one alive has a job of its own.
        const size_t free_workers = state.alive - state.running.size();
        if (free_workers < state.queue.size() && state.alive < state.options.workers &&
            !state.StartWorkerLocked(state_) && (state.alive == 0 || own_thread)) {
            if (first) {
                refused = std::move(state.queue.front());
                state.queue.pop_front();
                --state.first_queued;
            } else {
                refused = std::move(state.queue.back());
                state.queue.pop_back();
            }
            posted = Posted::kRefused;
        }
        state.CountWaitingLocked();
        state.changed.notify_all();
    }
    JoinThreads(ended);
    return posted;
}

WorkerPool::Posted WorkerPool::Post(Job job) { return Enqueue(nullptr, std::move(job)); }

bool WorkerPool::Queue(std::function<void()> job) {
    return Post([job = std::move(job)](const std::atomic<bool>&) { job(); }) == Posted::kQueued;
}

size_t WorkerPool::StartWorkers() {
    std::lock_guard lock(state_->mutex);
    while (!state_->stopping && state_->alive < state_->options.workers && state_->StartWorkerLocked(state_)) {}
    return state_->alive;
}

void WorkerPool::SetWake(std::function<void()> wake) {
    std::lock_guard lock(state_->mutex);
    state_->options.wake = std::move(wake);
}

bool WorkerPool::Holds(const std::string& key) const {
    std::lock_guard lock(state_->mutex);
    return state_->HoldsLocked(key);
}

bool WorkerPool::RunsOnCallingThread() const {
    std::lock_guard lock(state_->mutex);
    return state_->HoldsCallingThreadLocked();
}

bool WorkerPool::HasWaiting() const { return state_->waiting.load(std::memory_order_relaxed) > 0; }

bool WorkerPool::HasFirstWaiting() const { return state_->first_waiting.load(std::memory_order_relaxed) > 0; }

size_t WorkerPool::Running() const {
    std::lock_guard lock(state_->mutex);
    return state_->running.size();
}

size_t WorkerPool::Busy() const {
    std::lock_guard lock(state_->mutex);
    return state_->queue.size() + state_->running.size();
}

bool WorkerPool::WaitIdle(std::chrono::milliseconds wait) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, wait, [this] { return state_->queue.empty() && state_->running.empty(); });
}

size_t WorkerPool::Stop(std::chrono::milliseconds bound) {
    std::unique_lock lock(state_->mutex);
    state_->stopping = true;
    // What the dropped jobs hold goes outside the lock: freeing it may take
    // time, or locks of the jobs' own.
    std::deque<PoolEntry> dropped = std::exchange(state_->queue, {});
    state_->first_queued = 0;
    state_->CountWaitingLocked();
    for (auto& [key, stop_asked] : state_->running) stop_asked->store(true);
    state_->changed.notify_all();
    // Only a running loop waits for a wake; a pool that never ran one (a start
    // refused under its owner's lock) must not take that lock.
    const std::function<void()> stop_wake = state_->running.empty() ? nullptr : state_->options.stop_wake;
    lock.unlock();
    dropped.clear();
    if (stop_wake) stop_wake();
    lock.lock();
    state_->changed.wait_for(lock, bound, [this] { return state_->running.empty(); });
    return state_->running.size();
}

bool WorkerPool::Close(std::chrono::milliseconds bound) {
    if (Stop(bound) != 0) return false;
    Join();
    return true;
}

void WorkerPool::Join() {
    // A thread let go keeps its entry: it still marks the entry ended when
    // it leaves, and the entry must be there (in the state it holds) then.
    std::list<WorkerPoolThread> threads;
    {
        std::lock_guard lock(state_->mutex);
        for (auto it = state_->threads.begin(); it != state_->threads.end();) {
            auto next = std::next(it);
            if (it->thread.joinable() && !state_->IsCallingThread(*it))
                threads.splice(threads.end(), state_->threads, it);
            it = next;
        }
    }
    JoinThreads(threads);
}

void WorkerPool::Detach() {
    std::lock_guard lock(state_->mutex);
    for (WorkerPoolThread& thread : state_->threads)
        if (thread.thread.joinable()) thread.thread.detach();
}

void JoinAndRelease(std::unique_ptr<WorkerPool>& pool) {
    if (!pool || pool->RunsOnCallingThread()) return;
    pool->Join();
    pool.reset();
}

struct JobGroup::Count {
    std::mutex mutex;
    std::condition_variable ended;
    size_t held = 0;  // jobs handed over and not yet run or dropped
    std::exception_ptr error;
};

// Goes with the last copy of a job, run or dropped unrun, so that a job the
// pool's stop drops counts as ended too.
struct JobGroup::Ticket {
    explicit Ticket(std::shared_ptr<Count> count) : count(std::move(count)) {
        std::lock_guard lock(this->count->mutex);
        ++this->count->held;
    }
    ~Ticket() {
        std::lock_guard lock(count->mutex);
        --count->held;
        count->ended.notify_all();
    }
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    const std::shared_ptr<Count> count;
};

JobGroup::JobGroup(WorkerPool& pool) : pool_(pool), count_(std::make_shared<Count>()) {}

JobGroup::~JobGroup() { WaitAll(); }

bool JobGroup::Run(std::function<void()> job) {
    auto ticket = std::make_shared<Ticket>(count_);
    return pool_.Queue([ticket = std::move(ticket), job = std::move(job)] {
        try {
            job();
        } catch (...) {
            std::lock_guard lock(ticket->count->mutex);
            if (!ticket->count->error) ticket->count->error = std::current_exception();
        }
    });
}

void JobGroup::WaitAll() const {
    std::unique_lock lock(count_->mutex);
    count_->ended.wait(lock, [this] { return count_->held == 0; });
}

void JobGroup::Wait() {
    WaitAll();
    std::exception_ptr error;
    {
        std::lock_guard lock(count_->mutex);
        error = std::exchange(count_->error, nullptr);
    }
    if (error) std::rethrow_exception(error);
}
