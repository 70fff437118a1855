#pragma once
// Compact frame keys: a FrameID turned into three integers, so that sets of
// requested frames compare and copy integers rather than path texts. Each
// path gets a number the first time it is seen; numbers are never reused or
// forgotten during a run.
#include <compare>
#include <cstdint>

#include "model/frame_id.h"

struct CompactFrameKey {
    int32_t path_id = 0;
    int32_t frame = 0;
    int32_t layer = 0;

    auto operator<=>(const CompactFrameKey&) const = default;
};

// The key's path gets its number (the first path 0, the next 1, ...) under the
// path table's own mutex; never held together with any cache lock.
CompactFrameKey InternFrameKey(const FrameID& key);
