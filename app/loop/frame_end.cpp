#include "app/loop/frame_end.h"

#include "app/input/click_to_drawn.h"
#include "app/shared/hook_calls.h"
#include "app/loop/main_loop_wait.h"
#include "app/shared/main_loop_state.h"
#include "foundation/installed_steps.h"

namespace {

// The pacer's read of the monitor is shared with the wait's inputs, so both
// see the same rate and the monitor is asked at most every 2 s.
void RefreshRateWhenStale(FramePacingState& pacing, const FrameEndHooks& hooks, double now) {
    if (!hooks.monitor_refresh_rate || now - pacing.last_refresh_read <= kRefreshReadEverySeconds) return;
    pacing.refresh_rate = hooks.monitor_refresh_rate();
    pacing.last_refresh_read = now;
}

void SwapPaced(FramePacingState& pacing, const FrameEndHooks& hooks) {
    CallIfSet(hooks.prepare_swap);
    if (const double delay = PresentDelay(pacing, hooks.clock()); delay > 0.0 && hooks.sleep) hooks.sleep(delay);
    const double swap_start = hooks.clock();
    CallIfSet(hooks.swap_buffers);
    CallIfSet(hooks.flush_compositor);
    pacing.last_present = hooks.clock();
    if (hooks.display_has_refresh && !hooks.display_has_refresh()) pacing.waiting_swaps = 0;
    else NoteSwapDuration(pacing, pacing.last_present - swap_start);
}

}  // namespace

void PresentFrame(MainLoopState& state, FramePacingState& pacing, const FrameEndFacts& facts,
                  const FrameEndHooks& hooks) {
    CallIfSet(hooks.render);

    const double now = hooks.clock();
    RefreshRateWhenStale(pacing, hooks, now);
    const auto frame = static_cast<int64_t>(state.wait.total_frames);
    EndTickBookkeeping(state.wait, now, facts.playback_advances,
                       facts.playback_advances ? facts.next_frame_due : -1.0, facts.clip_rate, pacing.refresh_rate,
                       facts.busy);
    PaceAndCountFrame(pacing, facts.pacing, now, hooks.monitor_refresh_rate, hooks.verbose_log);
    if (hooks.publish_playing) hooks.publish_playing(state.playing);
    SwapPaced(pacing, hooks);
    PlayerClickLog().NoteFramePresented(frame, pacing.last_present, state.wait.slept);
}

void CheckFrameEndHooks(const FrameEndHooks& hooks) {
    LogInstalledSteps("[MainLoop] Frame end",
                      MissingSteps({
                          {"clock", static_cast<bool>(hooks.clock)},
                          {"render", static_cast<bool>(hooks.render)},
                          {"monitor_refresh_rate", static_cast<bool>(hooks.monitor_refresh_rate)},
                          {"display_has_refresh", static_cast<bool>(hooks.display_has_refresh)},
                          {"publish_playing", static_cast<bool>(hooks.publish_playing)},
                          {"prepare_swap", static_cast<bool>(hooks.prepare_swap)},
                          {"swap_buffers", static_cast<bool>(hooks.swap_buffers)},
                          {"flush_compositor", static_cast<bool>(hooks.flush_compositor)},
                          {"sleep", static_cast<bool>(hooks.sleep)},
                      }),
                      "frames would not be shown or paced");
}
