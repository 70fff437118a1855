#pragma once
// A frame or row number brought into 0..count - 1 the way a loop wraps it,
// from either side; 0 when there is nothing to wrap into.
#include <cstdint>

inline int32_t WrapIndex(int64_t index, int64_t count) {
    if (count <= 0) return 0;
    int64_t wrapped = index % count;
    if (wrapped < 0) wrapped += count;
    return static_cast<int32_t>(wrapped);
}
