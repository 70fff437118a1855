/*
 * Moves frame requests from the code that wants frames to the workers that decode them, and
 * remembers which keys are still on their way. InsertAndPost enters a key into its track's set and
 * queues the request; a worker sleeps in WaitForWork, then takes requests with TryTake. Taking a
 * request leaves its key in the set, so the key keeps refusing repeats until Forget or one of the
 * clears removes it.
 */
#include "media/decode/decode_workers/frame_requests.h"

#include "media/cache/clip_latency_ring.h"

RequestQueue QueueForPriority(int priority) {
    if (priority >= 2) return RequestQueue::Now;
    if (priority == 1) return RequestQueue::Near;
    return RequestQueue::Background;
}

FrameRequestQueues::FrameRequestQueues()
    : queues_{Queue(kInitialRoom), Queue(kInitialRoom), Queue(kInitialRoom)},
      wake_(0, kSpinsBeforeBlocking),
      viewer_wake_(0, kSpinsBeforeBlocking) {}

void FrameRequestQueues::Enqueue(const FrameID& request, int priority) {
    const RequestQueue queue = QueueForPriority(priority);
    QueueOf(queue).enqueue(PostedRequest{request, SteadyClockMs()});
    // Signalled after the enqueue, so a worker that wakes finds the request already in the queue.
    if (queue == RequestQueue::Now) wake_.signal(1);
}

bool FrameRequestQueues::TryTake(RequestQueue queue, FrameID& request) {
    int64_t requested_ms = 0;
    return TryTake(queue, request, requested_ms);
}

bool FrameRequestQueues::TryTake(RequestQueue queue, FrameID& request, int64_t& requested_ms) {
    PostedRequest posted;
    if (!QueueOf(queue).try_dequeue(posted)) return false;
    request = std::move(posted.request);
    requested_ms = posted.requested_ms;
    return true;
}

// Requests posted while this runs are taken out too. Without `forget` the keys stay in flight, and
// InsertAndPost goes on refusing them until they are forgotten or cleared. Wakes already signalled
// for emptied now requests are not taken back, so a worker may wake and find nothing.
void FrameRequestQueues::EmptyQueue(RequestQueue queue, bool forget) {
    PostedRequest posted;
    while (QueueOf(queue).try_dequeue(posted)) {
        if (forget) Forget(posted.request);
    }
}

void FrameRequestQueues::Drain(bool forget) {
    EmptyQueue(RequestQueue::Now, forget);
    EmptyQueue(RequestQueue::Near, forget);
    EmptyQueue(RequestQueue::Background, forget);
}

void FrameRequestQueues::DrainLower() {
    EmptyQueue(RequestQueue::Near, true);
    EmptyQueue(RequestQueue::Background, true);
}

std::size_t FrameRequestQueues::SizeApprox(RequestQueue queue) const {
    return queues_[static_cast<std::size_t>(queue)].size_approx();
}

bool FrameRequestQueues::MarkInFlight(const FrameID& key, bool trackB) {
    const CompactFrameKey compact = InternFrameKey(key);
    InFlightSet& set = SetOf(trackB);
    std::lock_guard<std::mutex> lock(set.mutex);
    return set.keys.insert(compact).second;
}

bool FrameRequestQueues::InsertAndPost(const FrameID& key, bool trackB, bool post, int priority) {
    const CompactFrameKey compact = InternFrameKey(key);
    InFlightSet& set = SetOf(trackB);
    std::lock_guard<std::mutex> lock(set.mutex);
    // The insertion itself is the duplicate test: when two threads ask for the same key at once,
    // one gets true and posts, the other gets false.
    if (!set.keys.insert(compact).second) return false;
    if (post) Enqueue(key, priority);
    return true;
}

bool FrameRequestQueues::IsInFlight(const FrameID& key, bool trackB) const {
    const CompactFrameKey compact = InternFrameKey(key);
    const InFlightSet& set = SetOf(trackB);
    std::lock_guard<std::mutex> lock(set.mutex);
    return set.keys.count(compact) > 0;
}

std::size_t FrameRequestQueues::InFlightCount(bool trackB) const {
    const InFlightSet& set = SetOf(trackB);
    std::lock_guard<std::mutex> lock(set.mutex);
    return set.keys.size();
}

// A key does not say which track asked for it, so both sets are searched; erasing a key that is
// not there does nothing. The first lock is released before the second is taken.
void FrameRequestQueues::Forget(const FrameID& key) {
    const CompactFrameKey compact = InternFrameKey(key);
    {
        std::lock_guard<std::mutex> lock(set_a_.mutex);
        set_a_.keys.erase(compact);
    }
    std::lock_guard<std::mutex> lock(set_b_.mutex);
    set_b_.keys.erase(compact);
}

void FrameRequestQueues::ClearInFlight(bool trackB) {
    InFlightSet& set = SetOf(trackB);
    std::lock_guard<std::mutex> lock(set.mutex);
    set.keys.clear();
}

// The callback must not call a method that locks a set, such as Forget or IsInFlight: std::mutex
// is not recursive and both are held here.
void FrameRequestQueues::ClearBothInFlight(const std::function<void()>& while_held) {
    std::lock_guard<std::mutex> lock_a(set_a_.mutex);
    std::lock_guard<std::mutex> lock_b(set_b_.mutex);
    set_a_.keys.clear();
    set_b_.keys.clear();
    if (while_held) while_held();
}

// True is only a hint that work was posted: another worker may have taken the request first, so
// the caller still has to check TryTake. The timeout goes on in microseconds (2 ms becomes 2000),
// and a negative one would block without limit.
bool FrameRequestQueues::WaitForWork(std::chrono::microseconds timeout) {
    const bool woken = wake_.wait(timeout.count());
    completed_waits_.fetch_add(1);
    return woken;
}

bool FrameRequestQueues::WaitViewer(std::chrono::microseconds timeout) { return viewer_wake_.wait(timeout.count()); }

void FrameRequestQueues::WakeWorkers(int count) {
    if (count > 0) wake_.signal(count);
}

void FrameRequestQueues::WakeViewer() { viewer_wake_.signal(1); }

FrameRequestQueues& FrameRequests() {
    // Never destroyed: workers may still look at the queues while statics are torn down.
    static auto* const queues = new FrameRequestQueues();
    return *queues;
}

void DrainFrameRequestQueue(bool forget) { FrameRequests().Drain(forget); }

void DrainLowerFrameRequestQueues() { FrameRequests().DrainLower(); }
