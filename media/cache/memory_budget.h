#pragma once
// How many bytes the RAM frame cache may hold on this computer. The machine's
// RAM is read once at start-up (or a smaller simulated amount); 20 % of it is
// left to the system as a hard ceiling; the user's RAM limit applies below
// that; the player's other memory users (the memory accounts) plus a fixed
// 256 MiB are set aside; what is left is the cache's allowance. All values
// here are process-wide; the cache object is passed in.
#include <array>
#include <cstddef>
#include <cstdint>

class RAMCache;

inline constexpr uint64_t kBudgetMiB = 1ull << 20;
inline constexpr uint64_t kBudgetGiB = 1ull << 30;

// What ComputeMemoryBudget works out.
struct MemoryBudget {
    uint64_t hard_ceiling = 0;  // machine RAM x 0.8
    uint64_t ceiling = 0;       // the user's limit within the hard ceiling
    uint64_t gpu_share = 0;     // set aside for a texture ring in shared memory

    bool operator==(const MemoryBudget&) const = default;
};

// The player's memory users, in the order the accounts keep them.
enum class MemoryComponent : int32_t {
    Cache = 0,
    PoolIdle,
    DecodeInFlight,
    DiskWriteQueue,
    SharedVramRing,
    Thumbnails,
    ContactSheet,
    Other,
};
inline constexpr size_t kMemoryComponentCount = 8;

// What each memory user measurably holds ("posts") and what the budget sets
// aside for it ("reserved"), indexed by MemoryComponent.
struct MemoryAccounts {
    std::array<uint64_t, kMemoryComponentCount> posts{};
    std::array<uint64_t, kMemoryComponentCount> reserved{};

    bool operator==(const MemoryAccounts&) const = default;
};

// ---- Machine RAM, read once at start-up ---------------------------------------

// Reads the machine's RAM (lowered by "QJ_SIMULATED_RAM_GB"), derives the hard
// ceiling, tells the settings the largest RAM limit and logs "[Memory] RAM ...".
// Main calls it once, after the GPU detection and before the pool and cache exist.
void DetectMachineRam();

uint64_t MachineRam();     // bytes; 0 until DetectMachineRam ran
bool IsRamSimulated();     // the simulation lowered the machine RAM
uint64_t HardCeiling();    // bytes
int32_t HardCeilingGiB();  // the largest RAM limit preference; 16 until known

// The limit the cache is created with at start-up: min(ram_limit_gb GiB, hard ceiling).
uint64_t StartupRamCacheLimit();

// The RAM limit preference settled once after the settings are read: a value
// of 0 or less, or the default 16 never chosen by the user, becomes the
// largest limit; any other value is capped to it; never below 1.
int32_t DefaultRamLimitGb(int32_t setting, bool chosen, int32_t largest);

// ---- Values other parts set -------------------------------------------------------

// The GPU detection's verdict: the card has no memory of its own, so a texture
// ring it holds lives in system RAM. Stores it and logs "[Memory] GPU ...".
void NoteGpuSharesSystemRam(bool shares);
bool GpuSharesSystemRam();

// The VRAM clip ring's budget (1.5 GiB until it is computed).
uint64_t VramRingBudget();
void SetVramRingBudget(uint64_t bytes);

// The pressure levels' cap on the cache allowance; 0 = none.
uint64_t PressureCap();
void SetPressureCap(uint64_t bytes);

// A copy of the accounts, and their replacement (by the accounts pass only).
MemoryAccounts ReadMemoryAccounts();
void WriteMemoryAccounts(const MemoryAccounts& accounts);

// ---- The budget ---------------------------------------------------------------------

// Pure computation from the values above and the user's ram_limit_gb.
MemoryBudget ComputeMemoryBudget();

// Recomputes the cache allowance and hands it to the cache. With
// only_if_moved, an allowance within 64 MiB of the cache's effective limit
// leaves the cache alone. Main thread.
void UpdateRamCacheLimit(RAMCache& cache, bool only_if_moved);

uint64_t MemoryCeiling();   // the ceiling of the last UpdateRamCacheLimit ("ceiling_bytes")
uint64_t CacheAllowance();  // the last limit handed to the cache ("cache_allowance_bytes")

namespace detail {

// ComputeMemoryBudget over explicit inputs (machine RAM 0 stands for 5 GiB).
MemoryBudget BudgetFor(uint64_t machine_ram, int32_t ram_limit_gb, bool gpu_shares_ram, uint64_t vram_ring_budget);

// The allowance for a budget, the reserved amounts and a pressure cap (0 = none).
uint64_t CacheAllowanceFor(const MemoryBudget& budget, const std::array<uint64_t, kMemoryComponentCount>& reserved,
                           uint64_t pressure_cap);

// DetectMachineRam over a given real total and simulated RAM (0 = none).
void DetectMachineRamFrom(uint64_t real_total, uint64_t simulated_ram);

// Back to the start-up state: no machine RAM, no GPU share, 1.5 GiB ring,
// no pressure cap, empty accounts, no ceiling or allowance.
void ResetMemoryBudgetForTest();

}  // namespace detail
