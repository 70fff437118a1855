#pragma once
// What the tick head's upkeep remembers between ticks.
#include <cstdint>

// Main thread only; lives for the whole run and is never reset.
struct TickUpkeepState {
    int32_t upkeep_counter = 0;             // ticks seen by the upkeep, from 0
    double last_vram_budget = 0.0;          // seconds since start of the last VRAM budget
    uint64_t last_tracking_client = 0;      // as TickUpkeep saw it last; 0 before any
    int64_t last_playlist_generation = -1;  // as MainLoopHousekeeping saw it last; -1 before any
    uint64_t counted_cache_change = 0;      // the cache's change count the last cached-frame counts saw
    double last_counts = -1.0;              // seconds since start of those counts; -1 before any
    uint64_t seen_switch_count_a = 0;       // track A's scale switches the ring was last offered
    double heap_return_due = -1.0;          // seconds since start when the heap's free pages go back; -1: none due
};
