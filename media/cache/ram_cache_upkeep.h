#pragma once
// The RAM cache's upkeep, run by the main loop every tick: at most every 0.5 s
// (or at once when the VRAM room gate asks) it runs the system-shortage check
// and re-evaluates the VRAM room gate. Both services live elsewhere and are
// wired in at start-up; an unset hook is skipped.
#include <functional>

class MemoryPool;
class RAMCache;

struct CacheMemoryTickHooks {
    std::function<double()> now_seconds;  // the window system's clock
    std::function<void(bool force)> check_system_shortage;
    std::function<bool()> gate_wants_update_now;       // the gate asks to be re-evaluated now
    std::function<bool()> gate_no_room;                // the gate's no-room flag
    std::function<void(RAMCache& cache)> update_gate;  // VramRamRoomGate::Update for the clip on screen
    std::function<void()> clear_ring_limited;          // the VRAM ring's ring-limited flag
};

void SetCacheMemoryTickHooks(CacheMemoryTickHooks hooks);

// Main thread only.
void CacheMemoryTick(RAMCache& cache, MemoryPool* pool);
