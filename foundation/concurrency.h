#pragma once
// Small concurrency tools shared by several subsystems: a pending-work counter
// that a shutdown can wait on, a one-second sliding window of amounts for rate
// limits, and a parallel loop over an index range.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The number of pieces of work still running. Its users count up (before the
// work starts) and wait, with a time limit, for zero under `mutex`; a piece
// counts down through CountDown when it ends, also when it ends by failure.
struct CountdownLatch {
    std::mutex mutex;
    std::condition_variable changed;  // broadcast whenever the count reaches 0
    int32_t count = 0;

    // Lowers a positive count by 1, waking every waiter when it reaches 0. At 0
    // it wakes them again without change; a negative count is left alone.
    void CountDown();
};

// The amounts of the last second, for rate limits. It has no lock of its own:
// one thread at a time uses it, under its owner's lock. Users call Advance
// before adding a sample or asking whether one would fit.
struct RateWindow {
    struct Sample {
        double time = 0.0;  // seconds on the caller's monotonic clock
        uint64_t amount = 0;
    };

    static constexpr double kLengthSeconds = 1.0;

    uint64_t limit = 0;          // amount allowed per second
    std::deque<Sample> samples;  // oldest first
    uint64_t sum = 0;            // of the amounts in `samples`

    // Drops the samples that are a second old or older at `now`. A clock that
    // went back empties the window; a time that is not a number drops nothing.
    void Advance(double now);
};

// Runs body(i) once for every i in [0, count) on at most 16 workers (one of
// them the calling thread) and returns when all have run. Worker w takes the
// indices w, w + workers, ... in order. The body is called concurrently. When
// calls throw, every other index still runs and the first failure is rethrown
// after all threads have ended. A thread that cannot start costs speed only:
// the calling thread does that worker's share itself.
void RunParallelFor(uint64_t count, const std::function<void(uint64_t)>& body);

namespace detail {

inline constexpr uint32_t kMaxParallelWorkers = 16;

// The hardware threads clamped to 1..16, then to no more than `count`.
uint32_t ParallelWorkerCount(uint32_t hardware_threads, uint64_t count);

// Starts a thread running the task; may throw (std::system_error) when it cannot.
using ThreadStarter = std::function<std::thread(std::function<void()>)>;

// RunParallelFor with the worker count and the way of starting threads given.
void RunParallelForWith(uint64_t count, const std::function<void(uint64_t)>& body, uint32_t workers,
                        const ThreadStarter& start_thread);

}  // namespace detail
