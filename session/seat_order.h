#pragma once
// The order in which the seats of a session are shown in a row of avatars.
#include <cstdint>
#include <vector>

// The indices 0..count-1 (at most 64): those set in `mask_a` first, then
// those set only in `mask_b`, then the others, each group in index order.
std::vector<int32_t> OrderIndicesByMasks(uint64_t mask_a, uint64_t mask_b, int32_t count);
