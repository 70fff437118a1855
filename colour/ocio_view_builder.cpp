/*
 * Runs view builds one at a time on a worker thread that starts on demand and ends when the queue
 * is empty. Queue adds requests, the worker moves each through the build into the results and
 * calls wake, and TakeResults collects them. CheckStuck has to be called from outside to give up
 * on a build past its limit. All of them meet in the Slot under its mutex, and worker_id tells the
 * current worker from abandoned ones.
 */
#include "colour/ocio_view_builder.h"

#include <deque>
#include <mutex>
#include <system_error>

#include "foundation/main_loop_wake.h"
#include "foundation/owned_threads.h"

// Held by shared_ptr from the builder and from each worker's lambda, so a late worker never
// touches freed memory. The build, wake and limit are set in the constructor and then read without
// the lock.
struct OcioViewBuilder::Slot {
    Build build;
    std::function<void()> wake;
    std::chrono::milliseconds limit{0};
    std::mutex mutex;
    std::deque<std::pair<OcioHandlePtr, OcioViewSpec>> queue;
    std::vector<OcioViewState> results;
    bool worker_running = false;
    uint64_t worker_id = 0;  // the worker whose results count; an abandoned one's are dropped
    // The build under way.
    bool building = false;
    std::string building_key;
    uint64_t building_generation = 0;
    std::chrono::steady_clock::time_point building_since;
};

namespace {

using Slot = OcioViewBuilder::Slot;

void RunWorker(const std::shared_ptr<Slot>& slot, uint64_t id) {
    while (true) {
        std::pair<OcioHandlePtr, OcioViewSpec> request;
        {
            std::lock_guard<std::mutex> lock(slot->mutex);
            if (slot->worker_id != id) return;
            if (slot->queue.empty()) {
                // Cleared under the same lock that found the queue empty; otherwise a request
                // queued in between would see a running worker that is about to leave.
                slot->worker_running = false;
                return;
            }
            request = std::move(slot->queue.front());
            slot->queue.pop_front();
            slot->building = true;
            slot->building_key = request.second.Key();
            slot->building_generation = request.second.config_generation;
            // The clock starts here, so time spent waiting in the queue does not count towards the
            // limit.
            slot->building_since = std::chrono::steady_clock::now();
        }
        // Runs without the lock, so the other methods do not block during a long build.
        OcioViewState state = slot->build(request.first, request.second);
        {
            std::lock_guard<std::mutex> lock(slot->mutex);
            // The building fields may by now describe the next worker's build, so a replaced
            // worker must leave them alone.
            if (slot->worker_id != id) return;  // failed as stuck meanwhile
            slot->building = false;
            slot->results.push_back(std::move(state));
        }
        if (slot->wake) slot->wake();
    }
}

// Starts a worker under the slot's lock; false when the system refused a thread.
// An abandoned stuck build keeps its pool place until it ends; the close
// accounts for it like any owned job.
bool StartWorker(const std::shared_ptr<Slot>& slot) {
    // Raised before the thread starts so that its first check matches. The caller's lock holds the
    // new thread back until worker_running is set.
    const uint64_t id = ++slot->worker_id;
    try {
        StartOwnedThread("qj-ocio-view", [slot, id] { RunWorker(slot, id); });
    } catch (const std::system_error&) {
        return false;
    }
    slot->worker_running = true;
    return true;
}

// `ok` keeps its default of false, which marks the failure.
OcioViewState FailedState(const std::string& key, uint64_t generation, const std::string& error) {
    OcioViewState state;
    state.key = key;
    state.config_generation = generation;
    state.error = error;
    return state;
}

}  // namespace

OcioViewBuilder::OcioViewBuilder(Build build, std::function<void()> wake, std::chrono::milliseconds limit)
    : slot_(std::make_shared<Slot>()) {
    slot_->build = std::move(build);
    slot_->wake = std::move(wake);
    slot_->limit = limit;
}

void OcioViewBuilder::Queue(const OcioHandlePtr& handle, const OcioViewSpec& spec, bool front) {
    std::lock_guard<std::mutex> lock(slot_->mutex);
    // A front request is taken next but does not interrupt the build under way.
    if (front) slot_->queue.emplace_front(handle, spec);
    else
        slot_->queue.emplace_back(handle, spec);
    if (slot_->worker_running || StartWorker(slot_)) return;
    // Without a worker the request is answered at once, so nothing waits forever.
    slot_->queue.clear();
    slot_->results.push_back(FailedState(spec.Key(), spec.config_generation, "the view builder could not start"));
}

// A build already under way is not cancelled; its result still arrives.
void OcioViewBuilder::ClearQueue() {
    std::lock_guard<std::mutex> lock(slot_->mutex);
    slot_->queue.clear();
}

void OcioViewBuilder::RemoveQueued(const std::string& key) {
    std::lock_guard<std::mutex> lock(slot_->mutex);
    for (auto it = slot_->queue.begin(); it != slot_->queue.end(); ++it) {
        // Only the first match is removed, so a key queued twice stays queued once.
        if (it->second.Key() != key) continue;
        slot_->queue.erase(it);
        return;
    }
}

std::vector<OcioViewState> OcioViewBuilder::TakeResults() {
    std::lock_guard<std::mutex> lock(slot_->mutex);
    std::vector<OcioViewState> taken;
    // The swap hands each result out once and keeps the lock short.
    taken.swap(slot_->results);
    return taken;
}

std::optional<std::chrono::steady_clock::time_point> OcioViewBuilder::CheckStuck(
    std::chrono::steady_clock::time_point now) {
    std::lock_guard<std::mutex> lock(slot_->mutex);
    if (!slot_->worker_running || !slot_->building) return std::nullopt;
    const auto deadline = slot_->building_since + slot_->limit;
    // The deadline tells the caller when to look again: with a limit of 10 s, a build begun at 100
    // s gives 110 s when asked at 105 s and is failed from 110 s on.
    if (now < deadline) return deadline;
    // Wake is not called here; the failure waits for the next TakeResults.
    slot_->results.push_back(FailedState(slot_->building_key, slot_->building_generation, kViewTookTooLong));
    slot_->building = false;
    slot_->worker_running = false;
    ++slot_->worker_id;  // the stuck thread's result, should it ever come, is dropped
    // The remaining requests get a fresh worker while the stuck thread is left to finish by
    // itself.
    if (!slot_->queue.empty()) StartWorker(slot_);
    return std::nullopt;
}

OcioViewBuilder& TheOcioViewBuilder() {
    static OcioViewBuilder builder(
        BuildOcioDisplayStages, [] { RequestMainLoopWake(WakeReason::Other); }, std::chrono::seconds(10));
    return builder;
}
