#pragma once
// Whether a process id names a running process (also one of another user).
#include <cstdint>

bool IsProcessRunning(uint32_t pid);
