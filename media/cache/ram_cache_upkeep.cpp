/*
 * Runs the periodic memory upkeep through hooks kept in one static state. SetCacheMemoryTickHooks
 * fills it, and CacheMemoryTick decides from the clock and the gate whether a run is due, then
 * calls the hooks in a fixed order.
 */
#include "media/cache/ram_cache_upkeep.h"

#include <chrono>
#include <utility>

#include "media/cache/ram_cache.h"
#include "platform/main_thread.h"

namespace {

constexpr double kUpkeepPeriodSeconds = 0.5;

// Main thread only: set at start-up, read by the tick.
struct UpkeepState {
    CacheMemoryTickHooks hooks;
    bool ran_before = false;
    double last_run = 0.0;
};

UpkeepState& State() {
    static UpkeepState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void SetCacheMemoryTickHooks(CacheMemoryTickHooks hooks) {
    State().hooks = std::move(hooks);
    // New hooks may bring another clock, so the next tick runs without comparing against the old
    // time.
    State().ran_before = false;
}

void CacheMemoryTick(RAMCache& cache, MemoryPool* /*pool*/) {
    UpkeepState& state = State();
    const CacheMemoryTickHooks& hooks = state.hooks;
    const double now = hooks.now_seconds ? hooks.now_seconds() : SteadySeconds();
    const bool gate_asks = hooks.gate_wants_update_now && hooks.gate_wants_update_now();
    // After a run at 10.0 s a tick at 10.3 s returns here and one at 10.5 s runs.
    if (state.ran_before && now - state.last_run < kUpkeepPeriodSeconds && !gate_asks) return;
    state.ran_before = true;
    state.last_run = now;
    if (hooks.check_system_shortage) hooks.check_system_shortage(false);
    // The flag is read on both sides of the update, so the ring's flag is cleared only when room
    // has just returned.
    const bool no_room_before = hooks.gate_no_room && hooks.gate_no_room();
    if (hooks.update_gate) hooks.update_gate(cache);
    const bool no_room_now = hooks.gate_no_room && hooks.gate_no_room();
    if (no_room_before && !no_room_now && hooks.clear_ring_limited) hooks.clear_ring_limited();
}
