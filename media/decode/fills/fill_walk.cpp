/*
 * Hands out one clip position per call, with all progress kept in the caller's FillWalk, so a walk
 * can be paused, copied or compared between calls. NewFillWalk sets the first stride, and
 * TakeNextWalkFrame moves through the phases in order, turning offsets into frames by wrapping
 * around the clip's end.
 */
#include "media/decode/fills/fill_walk.h"

#include "foundation/wrap_index.h"

#include <algorithm>

namespace {

// The largest power of two strictly below the count; 1 for counts of 2 or less.
int32_t LargestPowerOfTwoBelow(int32_t count) {
    // A count of 8 gives 4, not 8, so the first offset lies inside the clip.
    int32_t power = 1;
    while (static_cast<int64_t>(power) * 2 < count) power *= 2;
    return power;
}

}  // namespace

FillWalk NewFillWalk(int32_t count, int32_t anchor_frame) {
    FillWalk walk;
    walk.count = std::max(count, 0);
    walk.anchor = walk.count > 0 ? WrapIndex(anchor_frame, walk.count) : 0;
    walk.phase = walk.count > 0 ? kWalkAnchor : kWalkFinished;
    walk.stride = LargestPowerOfTwoBelow(walk.count);
    walk.next_offset = walk.stride;
    walk.last_stride = 0;
    return walk;
}

bool TakeNextWalkFrame(FillWalk& walk, int32_t& frame) {
    if (walk.count <= 0) walk.phase = kWalkFinished;
    if (walk.phase == kWalkAnchor) {
        frame = walk.anchor;
        walk.phase = kWalkBeforeAnchor;
        walk.last_stride = 0;
        return true;
    }
    if (walk.phase == kWalkBeforeAnchor) {
        walk.phase = kWalkStrides;
        // A single-frame clip has no other frame, so it falls through to the strides, which end at
        // once.
        if (walk.count > 1) {
            frame = WrapIndex(static_cast<int64_t>(walk.anchor) + walk.count - 1, walk.count);
            walk.last_stride = 0;
            return true;
        }
    }
    while (walk.phase == kWalkStrides) {
        const int32_t stride = walk.stride;
        if (stride < 1) {
            walk.phase = kWalkFinished;
            break;
        }
        // Each stride visits only its odd multiples, since the even ones belong to coarser
        // strides: 8 frames give offsets 4, then 2, 6, then 1, 3, 5, 7. Halving 1 gives 0, which
        // ends the walk.
        if (walk.next_offset >= walk.count) {
            walk.stride = stride / 2;
            walk.next_offset = stride / 2;
            continue;
        }
        frame = WrapIndex(static_cast<int64_t>(walk.anchor) + walk.next_offset, walk.count);
        walk.last_stride = stride;
        // Offsets stay below the count, so only a count near the 32-bit top can overflow here.
        walk.next_offset = static_cast<int32_t>(
            std::min<int64_t>(static_cast<int64_t>(walk.next_offset) + 2 * static_cast<int64_t>(stride), INT32_MAX));
        return true;
    }
    // The caller's frame is left unchanged here.
    return false;
}
