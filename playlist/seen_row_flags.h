#pragma once
// The per-row "seen" marks of a review: one byte per row index (0 not seen).
#include <cstddef>
#include <cstdint>
#include <vector>

// Adds unseen marks until there are `count`; never removes any.
inline void EnsureSeenRowFlags(std::vector<uint8_t>& flags, size_t count) {
    if (flags.size() < count) flags.resize(count, 0);
}
