#pragma once
// The accounts pass, every 30 main-loop ticks: what each memory user holds,
// what the budget sets aside for it, the process's own figures, and the
// system's memory pressure, which sheds a cap on the RAM cache while the
// machine runs short (10 % of what it holds when moderate, 25 % when severe,
// at most every 2 s, never below 64 MiB; released after 10 s of calm). Also
// the "precache whole playlist" switch and the memory record of "status".
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "media/cache/memory_budget_reading.h"

class RAMCache;

// What the tick knows of the memory users this pass cannot reach itself.
struct MemoryAccountInputs {
    uint64_t pool_idle = 0;          // the pool's idle buffers
    uint64_t frames_in_flight = 0;   // decoded frames queued plus the decode workers
    uint64_t shown_frame_bytes = 0;  // the frame on screen
    uint64_t disk_write_queue = 0;
    uint64_t shared_vram_ring = 0;  // only when the card shares system RAM
    uint64_t thumbnails = 0;
    uint64_t contact_sheet = 0;
};

// The process's own memory: private (anonymous) and resident bytes.
struct ProcessMemoryFigures {
    bool valid = false;
    uint64_t private_bytes = 0;
    uint64_t resident_bytes = 0;
};

// The pressure-stall averages of /proc/pressure/memory (percent).
struct PressureStall {
    bool valid = false;
    double some_avg10 = 0.0;
    double full_avg10 = 0.0;
};

enum class PressureLevel : int32_t { kNone = 0, kModerate = 1, kSevere = 2 };
const char* PressureLevelName(PressureLevel level);

// The level for a system reading: severe under 5 % RAM free, moderate under
// 10 % when the commit available is below the system margin (or there is no
// commit limit), else none.
PressureLevel PressureLevelFor(const SystemMemoryReading& reading);

// The pressure rule's state between passes (main thread).
struct MemoryPressureState {
    PressureLevel level = PressureLevel::kNone;
    uint64_t cap = 0;  // 0: none
    double last_shed = -1e9;
    double calm_since = -1.0;
    uint64_t sheds = 0;
};

// One step of the rule at time `now` (seconds) with the cache holding `used`
// bytes; true when it shed this step.
bool StepMemoryPressure(MemoryPressureState& state, PressureLevel level, uint64_t used, double now);

// Parses /proc/pressure/memory ("some avg10=... " and "full avg10=... ").
PressureStall ParsePressureStall(const std::string& text);

// Where the pass reads the machine; tests replace them.
struct MemoryPassReaders {
    std::function<ProcessMemoryFigures()> process;        // empty: /proc/self/status
    std::function<PressureStall()> stall;                 // empty: /proc/pressure/memory
    std::function<double()> clock;                        // seconds; empty: the steady clock
    std::function<void(const std::string& text)> notice;  // a toast; empty: none
    // Lets the original-frame reader's decoder go when the cache sheds; empty: none.
    std::function<void(const char* reason)> release_original_decoder;
};

// The pass: accounts, process figures, the disk queue floor, pressure, the
// ceiling notice of the precache mode (`clips_in_ram` / `clips` counted by
// the caller only while the notice waits, see NeedsCeilingCount) and the
// cache limit. Main thread.
void UpdateMemoryAccounts(RAMCache& cache, const MemoryAccountInputs& inputs, const MemoryPassReaders& readers,
                          int32_t clips = 0, int32_t clips_in_ram = 0);
// The disk writer's queue cap the last pass worked out.
uint64_t DiskWriteQueueFloor();

// "Precache Whole Playlist": every clip is planned while it is on.
bool WholePlaylistPrecacheOn();
// Flips the mode and says so (`notice`, may be empty) and in the log.
void ToggleWholePlaylistPrecache(const std::function<void(const std::string&)>& notice);
// The precache mode waits for its ceiling notice: the caller counts the clips.
bool NeedsCeilingCount();

// The memory record of "status" and "ram-info".
nlohmann::json MemoryStatusJson();

namespace detail {
void ResetMemoryAccountsForTest();
}  // namespace detail
