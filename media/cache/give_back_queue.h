#pragma once
// Frees the pixel buffers the RAM cache gives back, on its own thread
// ("qj-cache-give-back"), so that releasing gigabytes never happens under the
// cache mutex. The thread starts with the first job. Its mutex is never held
// while another lock is taken.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "model/frame_data.h"

class GiveBackQueue {
public:
    GiveBackQueue() = default;
    GiveBackQueue(const GiveBackQueue&) = delete;
    GiveBackQueue& operator=(const GiveBackQueue&) = delete;
    ~GiveBackQueue();  // Stop()

    // Hands the buffers to the worker. A buffer counts with its capacity when
    // the list holds its only reference, else 0; the total is added to the
    // extra held bytes until the worker has dropped it. `done`, when given, is
    // incremented once the job's buffers are gone. After Stop the buffers are
    // dropped at once on the calling thread.
    void Enqueue(std::vector<PixelBuffer> buffers, std::atomic<uint64_t>* done);

    // Sets stop, wakes the worker, joins it (unless called on the worker
    // itself) and discards any queued jobs.
    void Stop();

    // Bytes handed to the worker and not yet freed.
    uint64_t ExtraHeldBytes() const { return extra_held_bytes_.load(std::memory_order_acquire); }

    // True while no job is queued or being freed (for tests and the close path).
    bool IsIdle() const;

private:
    struct Job {
        std::vector<PixelBuffer> buffers;
        std::vector<uint64_t> sizes;  // parallel to buffers
        std::atomic<uint64_t>* done = nullptr;
    };

    void WorkerLoop();
    void RunJob(Job& job);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stop_ = false;
    bool busy_ = false;
    std::atomic<uint64_t> extra_held_bytes_{0};
    std::thread worker_;
};
