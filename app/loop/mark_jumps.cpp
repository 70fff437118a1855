/*
 * Gathers the frames a mark jump can land on and finds the nearest one either side of a given
 * frame. NextMarkTarget uses binary searches, so it needs the ascending list without repeats that
 * MarkJumpTargets returns.
 */
#include "app/loop/mark_jumps.h"

#include <algorithm>

void AnnotatedFramesBelow(const DrawingsMap& drawings, int32_t count, std::vector<int32_t>& out) {
    for (const auto& [frame, annotations] : drawings)
        if (!annotations.strokes.empty() && frame >= 0 && frame < count) out.push_back(frame);
}

std::vector<int32_t> MarkJumpTargets(int32_t in_point, int32_t out_point, int32_t count,
                                     const std::vector<int32_t>& annotated) {
    std::vector<int32_t> targets;
    auto take = [&](int32_t frame) {
        if (frame >= 0 && frame < count) targets.push_back(frame);
    };
    take(in_point);
    take(out_point);
    for (const int32_t frame : annotated) take(frame);
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
    return targets;
}

// A frame that is itself a target is stepped past: with targets 10, 20, 30 and frame 20, direction
// 1 gives 30 and -1 gives 10. Direction 0 searches backward too, and -1 means no target on that
// side.
int32_t NextMarkTarget(const std::vector<int32_t>& targets, int32_t frame, int32_t direction) {
    if (direction > 0) {
        const auto after = std::upper_bound(targets.begin(), targets.end(), frame);
        return after == targets.end() ? -1 : *after;
    }
    const auto at = std::lower_bound(targets.begin(), targets.end(), frame);
    return at == targets.begin() ? -1 : *(at - 1);
}
