#pragma once
// The graphics card's own memory, for the memory budget.
#include <cstdint>

// Bytes of dedicated video memory, 0 when unknown. The Linux drivers offer no
// common query outside a GL context, so this build answers 0.
uint64_t DedicatedVideoMemory();
