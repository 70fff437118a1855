#pragma once
// The frame-cache limit in GiB that this machine allows, worked out by the
// memory budget at start. The settings compare the user's limit with it when
// they save whether that limit was a real choice. 0 until it is known.
#include <cstdint>

int32_t MachineRamLimitGb();
void SetMachineRamLimitGb(int32_t gigabytes);
