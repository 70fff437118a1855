#pragma once
// The coarse-to-fine order in which a paused clip is filled: the anchor frame,
// the frame before it, then offsets from the anchor at a halving stride (c,
// c/2, 3c/2, c/4, 3c/4, ... for c the largest power of two below the frame
// count). After the first few positions the clip is evenly covered at a coarse
// stride and each halving doubles the density, so every stage of the fill is
// useful on its own. Pure data; the paused fill and the intra fill both walk it.
#include <cstdint>

inline constexpr int32_t kWalkAnchor = 0;
inline constexpr int32_t kWalkBeforeAnchor = 1;
inline constexpr int32_t kWalkStrides = 2;
inline constexpr int32_t kWalkFinished = 3;

struct FillWalk {
    int32_t count = 0;   // frames of the clip when the walk was reset
    int32_t anchor = 0;  // 0 .. count - 1
    int32_t phase = kWalkFinished;
    int32_t stride = 0;       // a power of two
    int32_t next_offset = 0;  // next offset from the anchor in the stride walk
    int32_t last_stride = 0;  // stride of the last position taken; 0 for the anchor phases

    bool operator==(const FillWalk&) const = default;
};

// A fresh walk over `count` frames (negative counts as 0) centred on
// `anchor_frame` reduced into 0 .. count - 1; finished at once without frames.
FillWalk NewFillWalk(int32_t count, int32_t anchor_frame);

// Takes the walk's next frame; false (and phase finished) when every position
// has been taken. The frame before the anchor comes up twice: once as its own
// phase and once as the last offset of the stride walk.
bool TakeNextWalkFrame(FillWalk& walk, int32_t& frame);
