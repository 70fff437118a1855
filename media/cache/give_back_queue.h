#pragma once
// Frees the pixel buffers the RAM cache gives back, as jobs of a serial pool
// ("qj-cache-give-back"), so that releasing gigabytes never happens under the
// cache mutex. The thread starts with the first job.
#include <atomic>
#include <cstdint>
#include <vector>

#include "model/frame_data.h"
#include "platform/worker_pool.h"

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

    // Refuses new jobs, frees the queued ones on the calling thread and waits
    // for the one being freed (unless called on the worker itself).
    void Stop();

    // Bytes handed to the worker and not yet freed.
    uint64_t ExtraHeldBytes() const { return extra_held_bytes_.load(std::memory_order_acquire); }

    // True while no job is queued or being freed (for tests and the close path).
    bool IsIdle() const;

private:
    struct Job;

    std::atomic<uint64_t> extra_held_bytes_{0};
    WorkerPool worker_{{.thread_name = "qj-cache-give-back"}};
};
