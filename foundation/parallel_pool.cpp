#include "foundation/parallel_pool.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "foundation/thread_names.h"
#include "platform/thread_priority_switch.h"
#include "platform/threads.h"

namespace detail {

namespace {

// True on a thread while it runs loop work, so that a loop started from a
// body is not counted as one more busy thread.
thread_local bool tAtLoopWork = false;

}  // namespace

// One caller's loop; it lives on the caller's stack until every helper left it.
struct ParallelPool::Loop {
    uint64_t count = 0;
    const std::function<void(uint64_t)>* body = nullptr;
    std::atomic<uint64_t> next{0};
    uint32_t workers = 1;  // the caller and the helpers in it, under the pool's mutex
    std::condition_variable helpers_left;
    std::mutex failure_mutex;
    std::exception_ptr failure;

    bool HasIndicesLeft() const { return next.load(std::memory_order_relaxed) < count; }
};

ParallelPool::ParallelPool(uint32_t helpers, uint32_t busy_limit, const ThreadStarter& start_thread)
    : busy_limit_(std::max<uint32_t>(busy_limit, 1)) {
    if (helpers == 0) return;
    helpers_ = std::make_unique<WorkerPool>(WorkerPool::Options{.thread_name = "qj-parallel",
                                                                .workers = helpers,
                                                                .idle = WorkerPool::Idle::kWorkersStay,
                                                                .starter = start_thread});
    // Fewer helpers than asked when threads cannot start: the callers do more
    // of their loops themselves. Each helper thread takes one helper loop.
    helper_count_ = static_cast<uint32_t>(helpers_->StartWorkers());
    for (uint32_t i = 0; i < helper_count_; ++i) helpers_->Queue([this] { HelperMain(); });
}

ParallelPool::~ParallelPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    helpers_.reset();
}

void ParallelPool::Work(Loop& loop, bool helper) {
    const bool nested = tAtLoopWork;
    tAtLoopWork = true;
    for (uint64_t index = loop.next++; index < loop.count; index = loop.next++) {
        try {
            (*loop.body)(index);
        } catch (...) {
            std::lock_guard<std::mutex> lock(loop.failure_mutex);
            if (!loop.failure) loop.failure = std::current_exception();
        }
        // Callers that came since fill the cores: a helper gives way.
        if (helper && busy_.load(std::memory_order_relaxed) > busy_limit_) break;
    }
    tAtLoopWork = nested;
}

void ParallelPool::Run(uint64_t count, const std::function<void(uint64_t)>& body) {
    if (count == 0) return;
    Loop loop;
    loop.count = count;
    loop.body = &body;
    const bool counted = !tAtLoopWork;
    const bool share = count > 1 && helper_count_ > 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (counted) ++busy_;
        if (share) loops_.push_back(&loop);
    }
    if (share) work_.notify_all();
    Work(loop, false);
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (share) std::erase(loops_, &loop);
        loop.helpers_left.wait(lock, [&loop] { return loop.workers == 1; });
        if (counted) --busy_;
    }
    if (counted) work_.notify_one();  // room for a helper on another loop
    if (loop.failure) std::rethrow_exception(loop.failure);
}

// Under the mutex: the oldest loop with indices left and room for one more
// worker, when the pool has room for one more busy thread.
ParallelPool::Loop* ParallelPool::LoopToJoin() {
    if (busy_ >= busy_limit_) return nullptr;
    for (Loop* loop : loops_) {
        if (loop->HasIndicesLeft() && loop->workers < std::min<uint64_t>(kMaxParallelWorkers, loop->count)) return loop;
    }
    return nullptr;
}

void ParallelPool::HelperMain() {
    // Helpers join the loops of every caller, the picture on screen's among
    // them: whichever thread first used the pool, they run at normal priority.
    SetCurrentThreadToProcessPriority();
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        Loop* loop = nullptr;
        work_.wait(lock, [&] { return stopping_ || (loop = LoopToJoin()) != nullptr; });
        if (stopping_) return;
        ++loop->workers;
        ++busy_;
        lock.unlock();
        Work(*loop, true);
        lock.lock();
        --busy_;
        // Notified under the mutex: the caller cannot leave, and take its
        // loop away, before this thread lets go of the mutex.
        if (--loop->workers == 1) loop->helpers_left.notify_one();
    }
}

uint32_t ParallelPool::Room() const {
    const uint32_t busy = busy_.load(std::memory_order_relaxed);
    const uint32_t helpers = helper_count_;
    const uint32_t free = busy < busy_limit_ ? busy_limit_ - busy : 0;
    return std::max<uint32_t>(1, std::min(free, helpers + 1));
}

uint32_t ParallelHelperCount(uint32_t usable_cores) { return usable_cores > 1 ? usable_cores - 1 : 0; }

ParallelPool& SharedParallelPool() {
    // Made on first use and never destroyed: a loop may still run on some
    // thread while the process ends.
    static ParallelPool* const pool = [] {
        const uint32_t cores = std::max(UsableHardwareThreads(), 1u);
        uint32_t started = 0;
        return new ParallelPool(ParallelHelperCount(cores), cores, [&started](std::function<void()> task) {
            return StartNamedThread(MakeThreadName("qj-parallel", static_cast<int32_t>(started++)), std::move(task));
        });
    }();
    return *pool;
}

}  // namespace detail
