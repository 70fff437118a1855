/*
 * Derives a memory ceiling from the machine's RAM and the user's limit, then gives the RAM cache
 * what remains after the other users' reserves. Single figures are atomics, while the accounts
 * table is copied whole under a mutex. RAM detection has to run before StartupRamCacheLimit, which
 * returns 0 while the hard ceiling is unset. UpdateRamCacheLimit joins the parts and is the one
 * place that sets the cache's limit here.
 */
#include "media/cache/memory_budget.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "foundation/debug_log.h"
#include "media/cache/ram_cache.h"
#include "platform/system_memory.h"
#include "settings/machine_ram_limit.h"
#include "settings/preference_store.h"

namespace {

// Stands in while the RAM size is 0; its 80 % gives a hard ceiling of 4 GiB.
constexpr uint64_t kAssumedRamWhenUnknown = 5 * kBudgetGiB;
constexpr uint64_t kDefaultVramRingBudget = 1610612736ull;  // 1.5 GiB
constexpr uint64_t kOthersFixed = 256 * kBudgetMiB;
constexpr uint64_t kPressureFloor = 128 * kBudgetMiB;
constexpr uint64_t kDeadBand = 64 * kBudgetMiB;
constexpr int32_t kDefaultHardCeilingGiB = 16;

std::atomic<uint64_t> machine_ram{0};
std::atomic<bool> ram_simulated{false};
std::atomic<uint64_t> hard_ceiling{0};
std::atomic<int32_t> hard_ceiling_gib{kDefaultHardCeilingGiB};
std::atomic<bool> gpu_shares_ram{false};
std::atomic<uint64_t> vram_ring_budget{kDefaultVramRingBudget};
std::atomic<uint64_t> ceiling{0};
std::atomic<uint64_t> cache_allowance{0};
std::atomic<uint64_t> pressure_cap{0};

std::mutex accounts_mutex;
MemoryAccounts accounts;  // guarded by accounts_mutex

uint64_t EightyPercentOf(uint64_t bytes) { return static_cast<uint64_t>(static_cast<double>(bytes) * 0.8); }

std::string DecimalGigabytes(uint64_t bytes) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(bytes) / 1e9);
    return text;
}

uint64_t Distance(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }

}  // namespace

namespace detail {

void DetectMachineRamFrom(uint64_t real_total, uint64_t simulated_ram) {
    const uint64_t ram = SimulatedMachineRam(real_total, simulated_ram);
    // Inferred from the result, so a simulated size equal to the real one counts as not simulated.
    const bool simulated = ram != real_total;
    const uint64_t ceiling_bytes = EightyPercentOf(ram);
    // Whole GiB, rounded down but at least 1: a 16 GiB machine has a ceiling of 12.8 GiB and gets
    // 12 here.
    const int32_t ceiling_gib = static_cast<int32_t>(std::max<uint64_t>(1, ceiling_bytes >> 30));
    machine_ram.store(ram);
    ram_simulated.store(simulated);
    hard_ceiling.store(ceiling_bytes);
    hard_ceiling_gib.store(ceiling_gib);
    SetMachineRamLimitGb(ceiling_gib);
    WriteInfoLog("[Memory] RAM " + DecimalGigabytes(ram) + " GB" +
                 (simulated ? " (simulated, QJ_SIMULATED_RAM_GB)" : "") + ", hard ceiling " +
                 DecimalGigabytes(ceiling_bytes) + " GB (20 % left to the system)");
}

MemoryBudget BudgetFor(uint64_t machine_ram_bytes, int32_t ram_limit_gb, bool gpu_shares, uint64_t ring_budget) {
    const uint64_t ram = machine_ram_bytes != 0 ? machine_ram_bytes : kAssumedRamWhenUnknown;
    MemoryBudget budget;
    budget.hard_ceiling = EightyPercentOf(ram);
    // Raised to 1 before the cast, since a negative setting would turn into a huge unsigned limit.
    const uint64_t limit = static_cast<uint64_t>(std::max(1, ram_limit_gb)) * kBudgetGiB;
    budget.ceiling = std::max(std::min(limit, budget.hard_ceiling), std::min(budget.hard_ceiling, kBudgetGiB));
    // An eighth of the ceiling, at most the ring's budget: 8 GiB gives 1 GiB, and from 12 GiB up
    // the default budget of 1.5 GiB is the bound.
    budget.gpu_share = gpu_shares ? std::min(budget.ceiling / 8, ring_budget) : 0;
    return budget;
}

// Sizes the cache as the ceiling minus all other reserves, then applies a lower bound and last the
// pressure cap. The ring counts once, with the larger of its reserve and the budget's GPU share.
uint64_t CacheAllowanceFor(const MemoryBudget& budget, const std::array<uint64_t, kMemoryComponentCount>& reserved,
                           uint64_t cap) {
    auto reserved_for = [&](MemoryComponent component) { return reserved[static_cast<size_t>(component)]; };
    // The cache's own entry is what is being sized, so it is not counted.
    const uint64_t others = kOthersFixed + reserved_for(MemoryComponent::PoolIdle) +
                            reserved_for(MemoryComponent::DecodeInFlight) +
                            reserved_for(MemoryComponent::DiskWriteQueue) +
                            std::max(reserved_for(MemoryComponent::SharedVramRing), budget.gpu_share) +
                            reserved_for(MemoryComponent::Thumbnails) + reserved_for(MemoryComponent::ContactSheet) +
                            reserved_for(MemoryComponent::Other);
    uint64_t allowance = budget.ceiling > others ? budget.ceiling - others : 0;
    // Keeps the cache usable when the others take nearly everything: with a ceiling of 12 GiB and
    // 11.9 GiB reserved it still gets 512 MiB. Ceilings under 1 GiB give half of themselves
    // instead.
    allowance = std::max(allowance, std::min(budget.ceiling / 2, 512 * kBudgetMiB));
    // Applied last so that pressure can push the allowance below the 512 MiB bound, though a cap
    // never takes it under 128 MiB. A cap of 0 means none.
    if (cap != 0) allowance = std::min(allowance, std::max(cap, kPressureFloor));
    return allowance;
}

void ResetMemoryBudgetForTest() {
    machine_ram.store(0);
    ram_simulated.store(false);
    hard_ceiling.store(0);
    hard_ceiling_gib.store(kDefaultHardCeilingGiB);
    gpu_shares_ram.store(false);
    vram_ring_budget.store(kDefaultVramRingBudget);
    ceiling.store(0);
    cache_allowance.store(0);
    pressure_cap.store(0);
    WriteMemoryAccounts(MemoryAccounts{});
}

}  // namespace detail

void DetectMachineRam() { detail::DetectMachineRamFrom(ReadMemInfo().total_bytes, ReadMemorySimulation().ram_bytes); }

uint64_t MachineRam() { return machine_ram.load(); }
bool IsRamSimulated() { return ram_simulated.load(); }
uint64_t HardCeiling() { return hard_ceiling.load(); }
int32_t HardCeilingGiB() { return hard_ceiling_gib.load(); }

uint64_t StartupRamCacheLimit() {
    const uint64_t limit = static_cast<uint64_t>(std::max(1, Preferences().ram_limit_gb)) * kBudgetGiB;
    return std::min(limit, HardCeiling());
}

// An unchosen 16 is treated as unset. With a largest of 25, an unchosen 16 gives 25 and a chosen
// 16 stays; with a largest of 12, a chosen 16 gives 12.
int32_t DefaultRamLimitGb(int32_t setting, bool chosen, int32_t largest) {
    largest = std::max(1, largest);
    if (setting <= 0 || (setting == 16 && !chosen)) return largest;
    return std::max(1, std::min(setting, largest));
}

void NoteGpuSharesSystemRam(bool shares) {
    gpu_shares_ram.store(shares);
    const char* verdict =
        shares ? "shares the system RAM: its texture ring is counted in the ceiling" : "has its own memory";
    WriteInfoLog(std::string("[Memory] GPU ") + verdict);
}

bool GpuSharesSystemRam() { return gpu_shares_ram.load(); }

uint64_t VramRingBudget() { return vram_ring_budget.load(); }
void SetVramRingBudget(uint64_t bytes) { vram_ring_budget.store(bytes); }

uint64_t PressureCap() { return pressure_cap.load(); }
void SetPressureCap(uint64_t bytes) { pressure_cap.store(bytes); }

MemoryAccounts ReadMemoryAccounts() {
    std::lock_guard<std::mutex> lock(accounts_mutex);
    return accounts;
}

// Replaces the whole table under the lock, so a reader never gets a mix of two passes.
void WriteMemoryAccounts(const MemoryAccounts& replacement) {
    std::lock_guard<std::mutex> lock(accounts_mutex);
    accounts = replacement;
}

MemoryBudget ComputeMemoryBudget() {
    return detail::BudgetFor(MachineRam(), Preferences().ram_limit_gb, GpuSharesSystemRam(), VramRingBudget());
}

void UpdateRamCacheLimit(RAMCache& cache, bool only_if_moved) {
    const MemoryBudget budget = ComputeMemoryBudget();
    // Stored before the dead band test, so the reported ceiling is current even when the cache
    // limit stays.
    ceiling.store(budget.ceiling);
    const MemoryAccounts copy = ReadMemoryAccounts();  // the accounts mutex is not held past the copy
    const uint64_t allowance = detail::CacheAllowanceFor(budget, copy.reserved, PressureCap());
    // Small moves of the accounts do not trim the cache every few ticks.
    if (only_if_moved && Distance(cache.EffectiveLimit(), allowance) <= kDeadBand) return;
    // Set together with the cache's limit, so a skipped update leaves both alone. The dead band is
    // measured from the limit in force, so slow drift adds up until it passes 64 MiB and is
    // applied.
    cache_allowance.store(allowance);
    cache.SetLimit(allowance);
}

// Both getters return 0 until UpdateRamCacheLimit has first stored a value.
uint64_t MemoryCeiling() { return ceiling.load(); }
uint64_t CacheAllowance() { return cache_allowance.load(); }
