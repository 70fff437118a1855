/*
 * Makes one pass per group; each index passes exactly one of the three tests, so none is lost or
 * repeated.
 */
#include "session/seat_order.h"

#include <algorithm>

std::vector<int32_t> OrderIndicesByMasks(uint64_t mask_a, uint64_t mask_b, int32_t count) {
    // Shifting a 64-bit mask by 64 or more would be undefined.
    const int32_t n = std::clamp(count, 0, 64);
    const auto has = [](uint64_t mask, int32_t i) { return ((mask >> i) & 1u) != 0; };
    std::vector<int32_t> order;
    order.reserve(static_cast<size_t>(n));
    // Masks 0b0100 and 0b0101 with count 4 give 2, 0, 1, 3.
    for (int32_t i = 0; i < n; ++i) {
        if (has(mask_a, i)) order.push_back(i);
    }
    for (int32_t i = 0; i < n; ++i) {
        if (!has(mask_a, i) && has(mask_b, i)) order.push_back(i);
    }
    for (int32_t i = 0; i < n; ++i) {
        if (!has(mask_a, i) && !has(mask_b, i)) order.push_back(i);
    }
    return order;
}
