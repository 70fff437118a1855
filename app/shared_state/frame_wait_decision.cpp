#include "app/shared_state/frame_wait_decision.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSafetyTimeout = 1.0;     // bounds anything that changes state without a wake
constexpr double kAfterDueSlack = 0.0015;  // wake just after the frame is due, not just before
constexpr double kShortestSleep = 0.0005;  // shorter waits are not worth a sleep: poll
constexpr double kInputHoldSeconds = 1.0;  // keep polling this long after queued input
constexpr double kSlowClipShare = 0.9;     // below this share of the refresh rate, sleep between frames

// A virtual display reports 0 Hz; the wait then assumes a common monitor so a
// slow clip still sleeps between its frames instead of spinning.
double UsableRefreshRate(double reported) {
    return reported > 0.0 && std::isfinite(reported) ? reported : kAssumedRefreshRate;
}

struct SleepPlan {
    FrameWaitMode mode = FrameWaitMode::Asleep;
    double timeout = kSafetyTimeout;
};

SleepPlan PlanSleep(const FrameWaitState& state, double now) {
    SleepPlan plan;
    if (state.playing) {
        plan.mode = FrameWaitMode::Playing;
        plan.timeout = 0.0;  // a clip near the display rate polls every frame
        const bool slow_clip =
            state.clip_rate > 0.0 && state.clip_rate < kSlowClipShare * UsableRefreshRate(state.refresh_rate);
        if (slow_clip && state.next_frame_due >= 0.0) {
            plan.timeout = std::clamp(state.next_frame_due - now + kAfterDueSlack, 0.0, kSafetyTimeout);
        }
    }
    if (state.wake_time >= 0.0) plan.timeout = std::min(plan.timeout, std::max(state.wake_time - now, 0.0));
    if (state.card_redraw_due >= 0.0) plan.timeout = std::min(plan.timeout, std::max(state.card_redraw_due - now, 0.0));
    return plan;
}

bool InputHeld(const FrameWaitState& state, double now) { return now - state.last_input_time < kInputHoldSeconds; }

bool MustPoll(const FrameWaitState& state, double now) {
    return state.busy || state.animation || state.forced_polls > 0 || state.settle_polls > 0 || InputHeld(state, now);
}

// Polling only because input came lately changes nothing of a playing
// loop's nature: it is still playing, as the status says.
FrameWaitMode PolledMode(const FrameWaitState& state) {
    const bool only_input = !state.busy && !state.animation && state.forced_polls == 0 && state.settle_polls == 0;
    return state.playing && only_input ? FrameWaitMode::Playing : FrameWaitMode::Animating;
}

}  // namespace

FrameWaitDecision WaitDecision(const FrameWaitState& state, double now) {
    if (MustPoll(state, now)) return {true, 0.0, PolledMode(state)};
    const SleepPlan plan = PlanSleep(state, now);
    return {plan.timeout < kShortestSleep, plan.timeout, plan.mode};
}

FrameWaitMode DecideFrameWaitMode(const FrameWaitState& state, double now) { return WaitDecision(state, now).kind; }
