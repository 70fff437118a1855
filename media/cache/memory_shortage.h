#pragma once
// The shortage rule: when the system's free commit (or its free RAM, where it
// sets no commit limit) falls below the margin the system is left, the RAM
// cache gets a second, lower limit, the shortage cap, and gives memory back,
// the frames read last first. Callers on hot paths may call it freely: it
// acts at most every 100 ms, and every second when nothing changed. A test's
// memory budget (TestHooks) is the cap in place of the machine's figures.
#include <cstdint>

#include "media/cache/memory_budget_reading.h"

class RAMCache;

// The cache the shortage rule and the memory-refusal handling act on. Main
// sets it once the cache exists; null (the start) means there is no cache yet
// and both rules leave the cache out. Clear it before the cache is destroyed.
void SetMemoryRulesCache(RAMCache* cache);
RAMCache* MemoryRulesCache();

// Runs the shortage rule; `force` skips the rate limits (a refusal, a new clip
// on screen). Any thread.
void CheckSystemShortage(bool force);

// True at most once per second across all callers: the shortage and
// give-back log lines share it.
bool MemoryLogDue();

// The last valid reading of the shortage rule and the margin computed with it.
struct LastSystemReading {
    SystemMemoryReading reading;
    uint64_t margin = 0;
};
LastSystemReading ReadLastSystemReading();

namespace detail {

// The shortage cap for a reading, the system margin and the bytes the cache
// holds (used plus those still being freed). Never below 128 MiB.
uint64_t ShortageCapFor(const SystemMemoryReading& reading, uint64_t margin, uint64_t held);

// Forgets the rate-limit state, the log time and the last reading.
void ResetShortageCheckForTest();

}  // namespace detail
