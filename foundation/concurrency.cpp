#include "foundation/concurrency.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/threads.h"

// ---- CountdownLatch -------------------------------------------------------------

void CountdownLatch::CountDown() {
    std::lock_guard<std::mutex> lock(mutex);
    if (count < 0) return;
    if (count > 0) --count;
    if (count == 0) changed.notify_all();
}

// ---- RateWindow -------------------------------------------------------------------

void RateWindow::Advance(double now) {
    if (!samples.empty() && now < samples.back().time) {
        samples.clear();
        sum = 0;
        return;
    }
    // The comparison is false for a time that is not a number, which ends the loop.
    while (!samples.empty() && now - samples.front().time >= kLengthSeconds) {
        sum -= samples.front().amount;
        samples.pop_front();
    }
}

// ---- RunParallelFor -----------------------------------------------------------------

namespace {

// The one failure kept for the caller; later ones are dropped.
class FirstFailure {
public:
    void Keep(std::exception_ptr failure) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_) failure_ = std::move(failure);
    }
    void RethrowIfAny() {
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    std::mutex mutex_;
    std::exception_ptr failure_;
};

void RunWorkerShare(uint64_t first, uint64_t stride, uint64_t count,
                    const std::function<void(uint64_t)>& body, FirstFailure& failure) {
    for (uint64_t index = first; index < count; index += stride) {
        try {
            body(index);
        } catch (...) {
            failure.Keep(std::current_exception());
        }
    }
}

}  // namespace

namespace detail {

uint32_t ParallelWorkerCount(uint32_t hardware_threads, uint64_t count) {
    const uint32_t clamped = std::clamp<uint32_t>(hardware_threads, 1, kMaxParallelWorkers);
    return static_cast<uint32_t>(std::min<uint64_t>(clamped, count));
}

void RunParallelForWith(uint64_t count, const std::function<void(uint64_t)>& body, uint32_t workers,
                        const ThreadStarter& start_thread) {
    if (count == 0 || workers == 0) return;
    FirstFailure failure;
    std::vector<std::thread> started;
    started.reserve(workers - 1);  // no allocation may fail once a thread runs
    uint32_t next_worker = 1;
    for (; next_worker < workers; ++next_worker) {
        try {
            started.push_back(start_thread([next_worker, workers, count, &body, &failure] {
                RunWorkerShare(next_worker, workers, count, body, failure);
            }));
        } catch (...) {
            break;  // no further threads; the calling thread takes the rest
        }
    }
    RunWorkerShare(0, workers, count, body, failure);
    for (uint32_t orphan = next_worker; orphan < workers; ++orphan) {
        RunWorkerShare(orphan, workers, count, body, failure);
    }
    for (std::thread& thread : started) thread.join();
    failure.RethrowIfAny();
}

}  // namespace detail

void RunParallelFor(uint64_t count, const std::function<void(uint64_t)>& body) {
    const uint32_t workers = detail::ParallelWorkerCount(UsableHardwareThreads(), count);
    detail::RunParallelForWith(count, body, workers, [](std::function<void()> task) {
        return std::thread(std::move(task));
    });
}
