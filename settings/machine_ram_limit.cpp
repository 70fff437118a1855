/*
 * Holds one process-wide number; the relaxed atomic makes each access whole but orders no other
 * memory.
 */
#include "settings/machine_ram_limit.h"

#include <atomic>

namespace {

std::atomic<int32_t> machine_ram_limit_gb{0};

}  // namespace

int32_t MachineRamLimitGb() { return machine_ram_limit_gb.load(std::memory_order_relaxed); }

void SetMachineRamLimitGb(int32_t gigabytes) { machine_ram_limit_gb.store(gigabytes, std::memory_order_relaxed); }
