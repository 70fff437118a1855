/*
 * Gathers the frames worth jumping to and finds the nearest one on either side of a given frame.
 * MarkJumpTargets sorts and removes duplicates, since the map yields frames in no fixed order and
 * an in point may also hold drawings. NextMarkTarget relies on that sorting for its binary
 * searches.
 */
#include "review/annotations/mark_jumps.h"

#include <algorithm>
#include <mutex>

#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"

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

// The given frame is never its own answer: with targets 10, 20, 30 and frame 20, forward gives 30
// and backward gives 10. A direction of 0 searches backward.
int32_t NextMarkTarget(const std::vector<int32_t>& targets, int32_t frame, int32_t direction) {
    if (direction > 0) {
        const auto after = std::upper_bound(targets.begin(), targets.end(), frame);
        return after == targets.end() ? -1 : *after;
    }
    const auto at = std::lower_bound(targets.begin(), targets.end(), frame);
    return at == targets.begin() ? -1 : *(at - 1);
}

std::vector<int32_t> CurrentRowAnnotatedFrames(int32_t count) {
    std::vector<int32_t> frames;
    PlaylistManager& playlist = Playlist();
    // Held from the index lookup until the frames are copied out, so the index and the row it
    // names belong together.
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    const int32_t row = CurrentRowIndex();
    if (row >= 0 && static_cast<uint64_t>(row) < playlist.size())
        AnnotatedFramesBelow(playlist.at(static_cast<uint64_t>(row)).annotations, count, frames);
    return frames;
}
