/*
 * Watches free system memory and lowers or raises the cache's shortage cap to keep a margin free.
 * CheckSystemShortage first passes the rate limits, then takes a reading, computes a cap from it
 * and from what the cache holds, and installs the cap if it moved enough. It frees nothing itself:
 * when the cap is below the held bytes it wakes the main loop, which makes the cache shrink.
 * Atomics let several threads call it, with one winning each period, and the last good reading is
 * kept under its own mutex.
 */
#include "media/cache/memory_shortage.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <string>

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "media/cache/frame_memory_refusal.h"
#include "media/cache/clip_latency_ring.h"
#include "media/cache/memory_budget.h"
#include "media/cache/ram_cache.h"
#include "platform/test_hooks.h"

namespace {

constexpr uint64_t kShortageFloor = 128 * kBudgetMiB;
constexpr uint64_t kLowCap = 512 * kBudgetMiB;
constexpr uint64_t kCapDeadBand = 64 * kBudgetMiB;
constexpr int64_t kNeverChecked = -1000000;

// Not owned here: the cache must stay alive while it is registered. Null turns the checks off.
std::atomic<RAMCache*> rules_cache{nullptr};

// Shortage check state: one caller per period wins the compare-and-swap.
std::atomic<int64_t> last_check_ms{kNeverChecked};
std::atomic<uint64_t> refusals_at_last_check{0};
std::atomic<uint64_t> used_at_last_check{0};

// Half the minimum lets the first `now - last` come out huge without overflowing.
std::atomic<int64_t> memory_log_ms{std::numeric_limits<int64_t>::min() / 2};

std::mutex last_reading_mutex;
LastSystemReading last_reading;  // guarded by last_reading_mutex

uint64_t ShortageDistance(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }

// The rate limits of an unforced check; true when this caller runs the check.
bool ClaimUnforcedCheck(RAMCache& cache, int64_t now) {
    int64_t last = last_check_ms.load();
    if (now - last < 100) return false;
    const uint64_t cap = cache.ShortageCap();
    // A cap counts only when it is at or below the effective limit. It is then looked at again if
    // it is under 512 MiB, if refusals came in since the last check, or after 5 s, so that it can
    // rise once memory is free.
    const bool cap_worth_a_look =
        cap != kNoByteCap && cap <= cache.EffectiveLimit() &&
        (cap < kLowCap || FrameMemoryRefusalCount() != refusals_at_last_check.load() || now - last >= 5000);
    const uint64_t used = cache.UsedBytes();
    // Unchanged use slows the checks from every 100 ms to every second, and an empty cache is
    // skipped unless its cap deserves a look.
    if (used == used_at_last_check.load()) {
        if (used == 0 && !cap_worth_a_look) return false;
        if (now - last < 1000) return false;
    }
    // Of several threads that read the same `last`, one succeeds here and the others leave without
    // a check.
    if (!last_check_ms.compare_exchange_strong(last, now)) return false;
    refusals_at_last_check.store(FrameMemoryRefusalCount());
    return true;
}

void LogShortage(const SystemMemoryReading& reading, uint64_t margin, uint64_t given_back) {
    WriteWarningLog("[Memory] the system is short of memory (RAM free " + FormatGiB(reading.ram_free) + " GB, " +
                    CommitFreeText(reading) + ", margin " + FormatGiB(margin) + " GB): the cache gives back " +
                    FormatGiB(given_back) + " GB, the frames read last first");
}

}  // namespace

void SetMemoryRulesCache(RAMCache* cache) { rules_cache.store(cache); }
RAMCache* MemoryRulesCache() { return rules_cache.load(); }

namespace detail {

uint64_t ShortageCapFor(const SystemMemoryReading& reading, uint64_t margin, uint64_t held) {
    // Where the system sets no commit limit, free RAM is what is really left.
    const uint64_t free_bytes =
        reading.commit_limit != 0 ? reading.commit_free + reading.page_file_growth : reading.ram_free;
    uint64_t allowed = 0;
    if (free_bytes >= margin) {
        // The cache may keep what it holds and also take what is free beyond the margin: 20 GiB
        // free, a margin of 4 and 10 held allow 26.
        allowed = free_bytes - margin + held;
    } else if (held > margin - free_bytes) {
        // The shortfall comes out of the held bytes: 2 GiB free, a margin of 4 and 10 held allow
        // 8. When the shortfall is at least the held bytes, `allowed` stays 0 instead of wrapping.
        allowed = held - (margin - free_bytes);
    }
    if (reading.commit_limit != 0) {
        // Commit may be plentiful while RAM itself runs out: keep RAM free too.
        const uint64_t ram_reserve = std::max(static_cast<uint64_t>(static_cast<double>(reading.total_ram) * 0.12),
                                              static_cast<uint64_t>(1.5 * static_cast<double>(kBudgetGiB)));
        const uint64_t ram_room = reading.ram_free > ram_reserve ? reading.ram_free - ram_reserve : 0;
        allowed = std::min(allowed, held + ram_room);
    }
    return std::max(allowed, kShortageFloor);
}

void ResetShortageCheckForTest() {
    last_check_ms.store(kNeverChecked);
    refusals_at_last_check.store(0);
    used_at_last_check.store(0);
    memory_log_ms.store(std::numeric_limits<int64_t>::min() / 2);
    std::lock_guard<std::mutex> lock(last_reading_mutex);
    last_reading = LastSystemReading{};
}

}  // namespace detail

void CheckSystemShortage(bool force) {
    RAMCache* cache = rules_cache.load();
    if (cache == nullptr) return;
    const int64_t now = SteadyClockMs();
    if (force) {
        // A forced check also restarts the 100 ms period for unforced ones.
        last_check_ms.store(now);
    } else if (!ClaimUnforcedCheck(*cache, now)) {
        return;
    }

    const SystemMemoryReading reading = ReadSystemMemory();
    const uint64_t margin = SystemMemoryMargin(reading.valid ? reading.total_ram : MachineRam());
    if (reading.valid) {
        std::lock_guard<std::mutex> lock(last_reading_mutex);
        last_reading = LastSystemReading{reading, margin};
    }
    const uint64_t used = cache->UsedBytes();
    // Bytes handed to the give-back worker are still taken until it frees them.
    const uint64_t held = used + cache->ExtraHeldBytes();
    // Recorded even when the reading failed, so retries with unchanged use are held to the slower
    // pace as well.
    used_at_last_check.store(used);
    if (!reading.valid) return;

    // A test's own budget stands, so its fills do not follow the machine's free memory.
    const uint64_t pinned = ActiveTestHooks().memory_budget_bytes;
    const uint64_t cap = pinned != 0 ? pinned : detail::ShortageCapFor(reading, margin, held);
    const uint64_t current = cache->ShortageCap();
    // Small swings in free memory are ignored: with a cap of 2048 MiB, 2100 changes nothing but
    // 1980 replaces it. With no cap set yet, the first computed one is installed whatever its
    // size.
    if (cap == current || (current != kNoByteCap && ShortageDistance(cap, current) <= kCapDeadBand)) return;
    cache->ExchangeShortageCap(cap);
    if (cap < held) {
        // The main loop's next SetLimit makes the cache give back down to the cap.
        RequestMainLoopWake(WakeReason::Cache);
        // MemoryLogDue comes last because a true answer uses up the shared log slot.
        if (MemoryLogDue()) LogShortage(reading, margin, held - cap);
    }
}

bool MemoryLogDue() {
    const int64_t now = SteadyClockMs();
    int64_t last = memory_log_ms.load();
    // At least 1000 ms must separate two grants, and the exchange lets one of several simultaneous
    // callers through. Call this only when a line will be written.
    return now - last > 999 && memory_log_ms.compare_exchange_strong(last, now);
}

LastSystemReading ReadLastSystemReading() {
    std::lock_guard<std::mutex> lock(last_reading_mutex);
    return last_reading;
}
