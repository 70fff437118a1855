/*
 * Keeps one background thread loading OpenColorIO configurations and brings its results into the
 * main thread's state. RequestOcioConfig checks a choice, numbers it and posts it; RunLoader opens
 * it, stores the result and wakes the main loop, after which TakeFinished and
 * ApplyOcioConfigResult carry it into the state. The two threads share the Slot, while
 * OcioConfigState stays outside its lock. Request ids tie a result to its request, so one that has
 * been overtaken changes nothing.
 */
#include "colour/ocio_config_loader.h"

#include <system_error>
#include <thread>

#include "colour/ocio_config_choice.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/owned_threads.h"
#include "platform/main_thread.h"
#include "platform/threads.h"

// The loader object and its thread each hold a shared_ptr to this, so it outlives whichever lets
// go first. The mutex guards next, finished and thread_running; open and wake are set before a
// thread starts and only read afterwards, so they need no lock.
struct OcioConfigLoader::Slot {
    Opener open;
    std::function<void()> wake;
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<std::pair<OcioConfigChoice, uint64_t>> next;  // the newest request not yet taken
    std::vector<OcioConfigLoadResult> finished;
    bool thread_running = false;
};

namespace {

void RunLoader(const std::shared_ptr<OcioConfigLoader::Slot>& slot);

}  // namespace

OcioConfigLoader::OcioConfigLoader(Opener open, std::function<void()> wake) : slot_(std::make_shared<Slot>()) {
    slot_->open = std::move(open);
    slot_->wake = std::move(wake);
}

bool OcioConfigLoader::Post(const OcioConfigChoice& choice, uint64_t request_id) {
    std::unique_lock<std::mutex> lock(slot_->mutex);
    slot_->next = std::make_pair(choice, request_id);
    // If the thread is busy loading, the notification finds no waiter, but its next wait tests
    // `next` before sleeping. Posts 5, 6 and 7 made during load 4 leave only 7 to be taken.
    if (slot_->thread_running) {
        slot_->changed.notify_one();
        return true;
    }
    try {
        StartOwnedThread("qj-ocio", [slot = slot_] { RunLoader(slot); });
    } catch (const std::system_error&) {
        // The caller is told this request failed, so it must not stay queued. thread_running is
        // still false, and the next Post tries to start a thread again.
        slot_->next.reset();
        return false;
    }
    slot_->thread_running = true;
    return true;
}

std::vector<OcioConfigLoadResult> OcioConfigLoader::TakeFinished() {
    std::lock_guard<std::mutex> lock(slot_->mutex);
    std::vector<OcioConfigLoadResult> taken;
    taken.swap(slot_->finished);
    return taken;
}

namespace {

// The loader thread waits for the newest request and loads one at a time, so
// a burst of choices never runs a burst of loads.
void RunLoader(const std::shared_ptr<OcioConfigLoader::Slot>& slot) {
    while (true) {
        std::pair<OcioConfigChoice, uint64_t> request;
        {
            std::unique_lock<std::mutex> lock(slot->mutex);
            slot->changed.wait(lock, [&] { return slot->next.has_value(); });
            request = std::move(*slot->next);
            slot->next.reset();
        }
        // Runs unlocked, so Post and TakeFinished need not wait for a load to end.
        OcioConfigLoadResult result = slot->open(request.first, request.second);
        {
            std::lock_guard<std::mutex> lock(slot->mutex);
            slot->finished.push_back(std::move(result));
        }
        if (slot->wake) slot->wake();
    }
}

}  // namespace

OcioConfigState& TheOcioConfigState() {
    static OcioConfigState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

OcioConfigLoader& TheOcioConfigLoader() {
    static OcioConfigLoader loader(OpenOcioConfig, [] { RequestMainLoopWake(WakeReason::Other); });
    return loader;
}

std::string RequestOcioConfig(OcioConfigState& state, OcioConfigLoader& loader, const OcioConfigChoice& choice) {
    const std::string label = OcioConfigLabel(choice);
    const std::string problem = CheckOcioConfigChoice(choice);
    if (!problem.empty()) return "OCIO config not loaded: " + label + ": " + problem;
    // `pending` keeps its choice after the load ends, so the id is tested too; without that,
    // asking again for a finished choice would be dropped.
    if (state.pending_request_id != 0 && state.pending == choice) {
        WriteInfoLog("[OCIO] " + label + " is already loading");
        return {};
    }
    state.pending = choice;
    // Counting up before use makes the first id 1 and leaves 0 free to mean that nothing is
    // awaited.
    state.pending_request_id = ++state.last_request_id;
    ++state.generation;
    WriteInfoLog("[OCIO] loading " + label + " off the render thread (request " +
                 std::to_string(state.pending_request_id) + ")");
    if (loader.Post(choice, state.pending_request_id)) return {};
    // No thread will answer this id: nothing stays pending.
    state.pending_request_id = 0;
    return "OCIO config not loaded: " + label + ": the loader could not start";
}

int ApplyOcioConfigResult(OcioConfigState& state, const OcioConfigLoadResult& result) {
    if (state.pending_request_id == 0 || state.pending_request_id != result.request_id) return 0;
    state.pending_request_id = 0;
    ++state.generation;
    if (!result.ok) {
        state.error = result.error.empty() ? "the config could not be loaded" : result.error;
        // A failure leaves loaded_choice, listing and handle alone, so the configuration in use
        // stays in use.
        state.failed_choice = state.pending;
        return 2;
    }
    state.loaded = true;
    state.loaded_choice = state.pending;
    state.chosen = state.pending;
    state.listing = result.listing;
    state.handle = result.handle;
    state.error.clear();
    state.failed_choice = {};
    return 1;
}

std::string OcioConfigResultText(const OcioConfigState& state, int outcome) {
    if (outcome == 1)
        return "OCIO config loaded: " + OcioConfigLabel(state.loaded_choice) + ", " +
               OcioConfigCountsText(state.listing);
    if (outcome != 2) return {};
    return "OCIO config not loaded: " + OcioConfigLabel(state.failed_choice) + ": " + state.error + " -- " +
           (state.loaded ? "still using " + OcioConfigLabel(state.loaded_choice) : std::string("built-in colors"));
}

void UseBuiltinColors(OcioConfigState& state) {
    // last_request_id is kept: were it reset, a load still running could share its id with a new
    // request.
    state.pending_request_id = 0;
    state.loaded = false;
    state.loaded_choice = {};
    state.chosen = {};
    state.listing = {};
    state.handle.reset();
    state.error.clear();
    state.failed_choice = {};
    ++state.generation;
}
