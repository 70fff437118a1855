/*
 * Keeps a guest's playhead in step with a driver. HoldAtRangeEndForDriver starts or extends a hold
 * in the caller's record, and FollowDriverFrame reads that record to tell a driver that has
 * wrapped from one slightly behind. Times are seconds passed in as now, so all calls on one record
 * must use the same clock.
 */
#include "app/shared_state/session/driver_following.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kLoopSingleClip = 1;

bool IsHolding(const DriverFollowHold& hold, double now) {
    return hold.hold_start >= 0.0 && now - hold.last_check <= hold.hold_window &&
           hold.last_check - hold.hold_start < kDriverHoldSeconds;
}

}  // namespace

// At 24 frames per second 1.5 frames last 0.0625 s, so 0.25 s applies; at 4 they last 0.375 s,
// which is used. A rate of zero or less also gets 0.25 s.
double DriverHoldWindow(double frame_rate) {
    if (frame_rate > 0.0 && 1.5 / frame_rate > kDriverHoldWindowLeast) return 1.5 / frame_rate;
    return kDriverHoldWindowLeast;
}

bool HoldAtRangeEndForDriver(DriverFollowHold& hold, bool following, double now, double frame_rate, int32_t end_frame) {
    if (!following) {
        hold.hold_start = -1.0;
        return false;
    }
    hold.hold_window = DriverHoldWindow(frame_rate);
    // A check later than the window is a new arrival at the range end and restarts the half
    // second. Closer checks keep the old start, which lets the hold run out.
    if (hold.hold_start < 0.0 || now - hold.last_check > hold.hold_window) {
        hold.hold_start = now;
        ++hold.holds_begun;
    }
    hold.last_check = now;
    const bool holds = now - hold.hold_start < kDriverHoldSeconds;
    if (holds) {
        hold.held_frame = end_frame;
        hold.held_seconds = now - hold.hold_start;
    }
    return holds;
}

bool HoldingAtRangeEnd(const DriverFollowHold& hold, double now) { return IsHolding(hold, now); }

DriverFollowStep FollowDriverFrame(DriverFollowHold& hold, double now, int32_t local_frame, bool local_playing,
                                   bool local_reverse, int32_t driver_frame, int32_t in_point, int32_t loop_mode,
                                   bool preload_all_to_ram, int32_t tolerance) {
    const bool holding = IsHolding(hold, now);
    const bool driver_ahead = local_reverse ? driver_frame <= local_frame : driver_frame >= local_frame;
    // Distance alone can miss a wrap: in a range of 10 to 12, a guest held at 12 is only 2 frames
    // from a driver at 10, within the default tolerance.
    const bool driver_wrapped = holding && !driver_ahead;
    // Widened to 64 bits, as the difference of two 32-bit frames can overflow.
    const bool far_off = std::llabs(int64_t(driver_frame) - int64_t(local_frame)) > tolerance;
    DriverFollowStep step;
    step.frame = local_frame;
    if (local_playing && !far_off && !driver_wrapped) return step;

    step.jump = true;
    step.frame = std::max(driver_frame, 0);
    hold.hold_start = -1.0;
    // With whole clips in RAM, a forward wrap to the in point finds its frames
    // cached: waking the movie thread would only make it seek for nothing.
    const bool cached_wrap = local_playing && !local_reverse && preload_all_to_ram &&
                             ((loop_mode == kLoopSingleClip && driver_frame == in_point) || driver_wrapped);
    step.wake_movie_thread = !cached_wrap;
    return step;
}

int32_t DriverFlipFrame(bool local_playing, bool local_reverse, bool driver_playing, bool driver_reverse,
                        int32_t driver_frame) {
    if (local_playing && driver_playing && local_reverse != driver_reverse) return driver_frame < 0 ? -1 : driver_frame;
    return -1;
}
