#pragma once
// How decode work reaches the decode workers: three lock-free queues of frame
// requests by priority, the semaphore that wakes sleeping workers, and the
// in-flight sets of tracks A and B that keep one frame from being requested
// twice while it waits or decodes.
//
// Posting priority 2 or more lands in the now queue, 1 in the near queue, 0
// or less in the background queue. Only posts into the now queue wake a
// worker; the others are found when a worker next looks, so the main loop's
// per-tick windows cost no system calls. Workers take the now queue first.
//
// A key sits in an in-flight set from its request until the main loop takes
// the decoded frame, a worker forgets it (already cached, memory refused), a
// drain forgets it, or the set is cleared whole. The two sets each have a
// mutex, never held together.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>

#include <concurrentqueue/concurrentqueue.h>
#include <concurrentqueue/lightweightsemaphore.h>

#include "media/cache/frame_key_intern.h"
#include "model/frame_id.h"

// The three queues, in the order workers look at them.
enum class RequestQueue : int32_t { Now = 0, Near = 1, Background = 2 };
inline constexpr int32_t kRequestQueueCount = 3;

// The queue a posting priority lands in.
RequestQueue QueueForPriority(int priority);

class FrameRequestQueues {
public:
    static constexpr std::size_t kInitialRoom = 1024;
    static constexpr int kSpinsBeforeBlocking = 10000;

    FrameRequestQueues();
    FrameRequestQueues(const FrameRequestQueues&) = delete;
    FrameRequestQueues& operator=(const FrameRequestQueues&) = delete;

    // ---- Queues ----------------------------------------------------------------------
    // Copies the request into its priority's queue; a post into the now queue
    // wakes one worker.
    void Enqueue(const FrameID& request, int priority);
    bool TryTake(RequestQueue queue, FrameID& request);
    // Also gives when the request was posted (steady clock, milliseconds).
    bool TryTake(RequestQueue queue, FrameID& request, int64_t& requested_ms);
    // Empties the now, near and background queues in turn; with `forget`
    // every request taken out leaves the in-flight sets too.
    void Drain(bool forget);
    // Empties the near and background queues and forgets every request taken
    // out; the now queue is left alone.
    void DrainLower();
    std::size_t SizeApprox(RequestQueue queue) const;

    // ---- In-flight sets (track A's also serves explicit paths) ---------------------
    // Inserts the key; true when it was not there.
    bool MarkInFlight(const FrameID& key, bool trackB);
    // Inserts the key and, when `post`, posts it while the set's mutex is held,
    // so a concurrent Forget of the same key waits until it is in the queue.
    // False, and nothing posted, when the key was there already.
    bool InsertAndPost(const FrameID& key, bool trackB, bool post, int priority);
    bool IsInFlight(const FrameID& key, bool trackB) const;
    std::size_t InFlightCount(bool trackB) const;
    // Removes the key from track A's set, then from track B's.
    void Forget(const FrameID& key);
    void ClearInFlight(bool trackB);
    // Empties both sets, track A's lock taken before track B's, and runs
    // `while_held` before either is released.
    void ClearBothInFlight(const std::function<void()>& while_held);

    // ---- Waking ----------------------------------------------------------------------
    // Waits for a now post (or a shutdown wake) at most `timeout`: spins
    // briefly, then blocks; on time-out the claim is withdrawn. Counts the wait.
    bool WaitForWork(std::chrono::microseconds timeout);
    // The viewer decode thread's own semaphore, released only at shutdown.
    bool WaitViewer(std::chrono::microseconds timeout);
    void WakeWorkers(int count);
    void WakeViewer();
    uint64_t CompletedWaits() const { return completed_waits_.load(); }
    // Wakes waiting to be taken (for checks).
    long PendingWakes() const { return static_cast<long>(wake_.availableApprox()); }

private:
    struct InFlightSet {
        mutable std::mutex mutex;
        std::set<CompactFrameKey> keys;
    };
    struct PostedRequest {
        FrameID request;
        int64_t requested_ms = 0;
    };
    using Queue = moodycamel::ConcurrentQueue<PostedRequest>;

    Queue& QueueOf(RequestQueue queue) { return queues_[static_cast<std::size_t>(queue)]; }
    void EmptyQueue(RequestQueue queue, bool forget);
    InFlightSet& SetOf(bool trackB) { return trackB ? set_b_ : set_a_; }
    const InFlightSet& SetOf(bool trackB) const { return trackB ? set_b_ : set_a_; }

    std::array<Queue, kRequestQueueCount> queues_;
    moodycamel::LightweightSemaphore wake_;
    moodycamel::LightweightSemaphore viewer_wake_;
    std::atomic<uint64_t> completed_waits_{0};
    InFlightSet set_a_;
    InFlightSet set_b_;
};

// The process's queues, semaphores and sets, made on first use and never destroyed.
FrameRequestQueues& FrameRequests();

// ---- The process-wide operations --------------------------------------------------------
void DrainFrameRequestQueue(bool forget);
void DrainLowerFrameRequestQueues();
