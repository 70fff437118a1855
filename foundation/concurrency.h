#pragma once
// Small concurrency tools shared by several subsystems: a one-second sliding
// window of amounts for rate limits, and a parallel loop over an index range.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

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

    // Advances to `now`; records `amount` and answers true unless the window
    // already holds a sample and `limit` < sum + amount (so one amount larger
    // than the whole limit still goes alone into an empty window).
    bool TrySpend(double now, uint64_t amount);

    // When `amount` would fit at the earliest: `now` when it fits now or the
    // window is empty, else the moment the oldest sample whose leaving makes
    // room (or that holds the whole sum) is a second old.
    double EarliestSendTime(double now, uint64_t amount);
};

// Runs body(i) once for every i in [0, count) and returns when all have run.
// The calling thread works on the indices itself, helped by the threads of
// one pool for the process (foundation/parallel_pool.h), at most 16 threads a
// call; the helpers join only while fewer threads than the usable cores are at
// such work, so calls made at once, or from inside a body, never make more
// threads busy than there are cores, and a call from inside a body cannot
// deadlock. Indices are handed out in increasing order; the body is called
// concurrently. When calls throw, every other index still runs and the first
// failure is rethrown after all have ended. Without helpers (one core, or no
// thread could start) every index runs on the calling thread.
void RunParallelFor(uint64_t count, const std::function<void(uint64_t)>& body);

// How many threads a RunParallelFor started now could have at work, the
// caller included (1 when the cores are already busy with such loops): what
// a caller splits its work into.
uint32_t ParallelForRoom();
