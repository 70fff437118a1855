/*
 * Holds drawings until the caller's test lets them go, with a running count of their points. The
 * functions that change the list also update `points`, because HoldWaitingFrame tests its bound
 * against that count without recounting the whole list.
 */
#include "app/shared_state/session/waiting_strokes.h"

#include <algorithm>
#include <utility>

namespace {

std::size_t PointsOf(const std::vector<Stroke>& strokes) {
    std::size_t points = 0;
    for (const Stroke& stroke : strokes) points += stroke.points.size();
    return points;
}

bool SameClip(const WaitingFrame& a, const WaitingFrame& b) { return a.path == b.path && a.item_id == b.item_id; }

}  // namespace

bool HoldWaitingFrame(WaitingStrokes& waiting, WaitingFrame frame) {
    const std::size_t points = PointsOf(frame.strokes);
    auto same = std::find_if(waiting.frames.begin(), waiting.frames.end(), [&](const WaitingFrame& held) {
        return SameClip(held, frame) && held.frame == frame.frame;
    });
    const std::size_t freed = same == waiting.frames.end() ? 0 : PointsOf(same->strokes);
    // Decided before anything is erased, so a refused drawing leaves the older one waiting. With
    // 1,999,000 points held, 500 of them for this frame, a new drawing of 1,600 would make
    // 2,000,100 and is refused; one of 1,500 makes exactly 2,000,000 and is kept.
    if (waiting.points - freed + points > kMostWaitingPoints) return false;
    if (same != waiting.frames.end()) {
        // The pilot's latest drawing of a frame is the whole frame: it replaces the one before.
        waiting.frames.erase(same);
    } else {
        // Only a new frame is tested against the frame counts, since a replacement leaves them
        // unchanged.
        const auto of_clip = std::count_if(waiting.frames.begin(), waiting.frames.end(),
                                           [&](const WaitingFrame& held) { return SameClip(held, frame); });
        if (waiting.frames.size() >= kMostWaitingFrames ||
            static_cast<std::size_t>(of_clip) >= kMostWaitingFramesPerClip)
            return false;
    }
    waiting.points = waiting.points - freed + points;
    // A replacement goes to the end as well, so it takes the place of a new arrival in the order.
    waiting.frames.push_back(std::move(frame));
    return true;
}

std::vector<WaitingFrame> TakeWaitingFrames(WaitingStrokes& waiting,
                                            const std::function<bool(const WaitingFrame&)>& leaves) {
    std::vector<WaitingFrame> taken, kept;
    for (WaitingFrame& held : waiting.frames) (leaves(held) ? taken : kept).push_back(std::move(held));
    waiting.frames = std::move(kept);
    waiting.points = 0;
    for (const WaitingFrame& held : waiting.frames) waiting.points += PointsOf(held.strokes);
    return taken;
}

void ForgetWaitingStrokes(WaitingStrokes& waiting) {
    waiting.frames.clear();
    waiting.points = 0;
    waiting.refusal_logged = false;
}
