#pragma once
// The marks that Ctrl with the next-frame or previous-frame key jumps
// between: the in and out points and every frame that holds drawings.
#include <cstdint>
#include <vector>

#include "review/annotations/frame_drawings.h"

// Appends, in the map's order, every frame of `drawings` in 0..count-1 whose
// drawings list is not empty.
void AnnotatedFramesBelow(const DrawingsMap& drawings, int32_t count, std::vector<int32_t>& out);
// The same for the current playlist row's drawings (under the rows' lock).
std::vector<int32_t> CurrentRowAnnotatedFrames(int32_t count);

// The in and out points and the annotated frames that lie in 0..count-1,
// sorted ascending, each once.
std::vector<int32_t> MarkJumpTargets(int32_t in_point, int32_t out_point, int32_t count,
                                     const std::vector<int32_t>& annotated);

// The first target after `frame` (direction > 0) or the last before it
// (direction < 0); -1 when there is none.
int32_t NextMarkTarget(const std::vector<int32_t>& targets, int32_t frame, int32_t direction);
