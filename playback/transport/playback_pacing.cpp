/*
 * Adds the elapsed time to the accumulator and, while a wait is active, limits the sum so the
 * playhead cannot run over a second past the picture. A restart records the starting point; a new
 * picture, the time-out or the caller's word ends the wait, and later calls pass time through
 * until the next restart.
 */
#include "playback/transport/playback_pacing.h"

#include <algorithm>
#include <cmath>

#include "playback/transport/frames_ahead.h"

namespace {

constexpr double kGiveUpSeconds = 3.0;

}  // namespace

double PacePlaybackAccumulator(PacingState& state, bool restart, bool waiting, int32_t shown_frame,
                               int32_t playhead_frame, int32_t clip_frame_count, const PacingRange& range,
                               double accumulator, double elapsed, double fps, double now) {
    if (restart) {
        state.start_time = now;
        state.active = true;
        state.shown_frame = shown_frame;
        state.playhead_frame = playhead_frame;
    }
    const double result = accumulator + elapsed;
    if (state.active) {
        const bool new_frame_on_screen = shown_frame >= 0 && shown_frame != state.shown_frame;
        // Measured to the start of this step, so one long turn does not use up the time-out by
        // itself.
        const bool gave_up = now - elapsed - state.start_time >= kGiveUpSeconds;
        if (new_frame_on_screen || gave_up || !waiting) {
            state.active = false;
            state.capped = false;
            return result;
        }
    }
    state.capped = false;
    if (!state.active || !(fps > 0.0)) return result;

    // With nothing drawn yet, the playhead's position at the start of the wait stands in for the
    // picture.
    const int32_t reference = shown_frame >= 0 ? shown_frame : state.playhead_frame;
    int32_t ahead =
        FramesAheadInRange(clip_frame_count, reference, playhead_frame, range.reverse, range.in_point, range.out_point);
    const int32_t back =
        FramesAheadInRange(clip_frame_count, playhead_frame, reference, range.reverse, range.in_point, range.out_point);
    const int64_t one_second = static_cast<int64_t>(std::min(std::ceil(fps), 1.0e9));
    // Further ahead than a second but closer going back: the playhead is in
    // fact behind the frame on screen (it wrapped the other way).
    if (ahead > one_second && back >= 0 && back < ahead) ahead = 0;
    // An unknown distance (-1) allows the full second.
    if (ahead < 0) ahead = 0;
    const int64_t allowance = one_second - ahead;
    // At 24 fps with frame 100 shown and the playhead at 110, 14 frames remain, so the limit is 14
    // / 24 = 0.583 s.
    const double limit = allowance > 0 ? static_cast<double>(allowance) / fps : 0.0;
    if (result > limit) {
        state.capped = true;
        return limit;
    }
    return result;
}
