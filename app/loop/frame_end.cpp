#include "app/loop/frame_end.h"

#include <algorithm>
#include <chrono>

#include "app/input/click_to_drawn.h"
#include "app/loop/main_loop_wait.h"
#include "app/shared_state/main_loop_state.h"
#include "foundation/main_loop_wake.h"
#include "ui/window_settling.h"

namespace {

// The pacer's read of the monitor is shared with the wait's inputs, so both
// see the same rate and the monitor is asked at most every 2 s.
void RefreshRateWhenStale(FramePacingState& pacing, WindowSystem& window, double now) {
    if (now - pacing.last_refresh_read <= kRefreshReadEverySeconds) return;
    pacing.refresh_rate = window.MonitorRefreshRate();
    pacing.last_refresh_read = now;
}

void SwapPaced(FramePacingState& pacing, WindowSystem& window) {
    window.PrepareSwap();
    if (const double delay = PresentDelay(pacing, window.Now()); delay > 0.0) window.Sleep(delay);
    const double swap_start = window.Now();
    window.SwapBuffers();
    window.FlushCompositor();
    pacing.last_present = window.Now();
    if (!window.DisplayHasRefresh()) pacing.waiting_swaps = 0;
    else
        NoteSwapDuration(pacing, pacing.last_present - swap_start);
}

// An undrawn frame has no swap to wait on, and the swap is what paces a
// polling loop (a focused field, an animation, the input hold): the loop
// sleeps a display frame instead of building frames as fast as it can.
void PaceUndrawnPoll(const MainLoopState& state, const FramePacingState& pacing, WindowSystem& window, double now) {
    if (!WaitDecision(state.wait, now).poll_only) return;
    window.Sleep(1.0 / (pacing.refresh_rate > 0.0 ? pacing.refresh_rate : kAssumedRefreshRate));
}

// Paused, a frame built while the awaited picture landed only shows what the
// next, made at once, shows with the picture: under software drawing its
// render and swap would hold that picture back a whole frame. Only one in a
// row, so that frames landing without ending the wait still let the spinner
// turn.
bool LandedPictureSupersedes(const FrameWaitState& wait, const FrameEndFacts& facts) {
    return facts.picture_landed && !facts.playback_advances && wait.outdated_left_undrawn == 0;
}

}  // namespace

void PresentFrame(MainLoopState& state, FramePacingState& pacing, const FrameEndFacts& facts, WindowSystem& window,
                  std::atomic<bool>& playing_outlet) {
    // Playback draws every frame anyway; paused, a window that just opened
    // would otherwise show only at the next wake.
    if (!facts.playback_advances && InterfaceWindowsSettling()) RequestAnimation("window settling");
    const FinishedFrame finished = window.FinishInterfaceFrame();
    // A quiet turn (the safety wake, a "status") whose frame is the one on
    // screen is neither drawn nor swapped: under software drawing that is
    // most of an idle player's processor time.
    const bool unchanged = finished == FinishedFrame::kSame && state.wait.turn_quiet && !facts.playback_advances;
    // A paused outdated frame is not drawn either: the next, made at once,
    // shows what the choice did, laid out as it stays, a whole drawn frame
    // sooner.
    const bool outdated =
        (finished == FinishedFrame::kOutdated && LeavesOutdatedFrameUndrawn(state.wait, facts.playback_advances)) ||
        LandedPictureSupersedes(state.wait, facts);
    state.wait.outdated_left_undrawn = outdated ? state.wait.outdated_left_undrawn + 1 : 0;
    if (!unchanged && !outdated) window.RenderInterface();

    const double now = window.Now();
    RefreshRateWhenStale(pacing, window, now);
    const auto frame = static_cast<int64_t>(state.wait.total_frames);
    EndTickBookkeeping(state.wait, now, facts.playback_advances, facts.playback_advances ? facts.next_frame_due : -1.0,
                       facts.clip_rate, pacing.refresh_rate, facts.busy);
    state.wait.picture_pending = facts.picture_pending;
    if (outdated) {
        state.wait.forced_polls = std::max(state.wait.forced_polls, 1);
        playing_outlet.store(state.playing);
        PlayerClickLog().NoteFrameLeftUndrawn(frame);
        return;
    }
    if (unchanged) {
        ++state.wait.unchanged_frames;
        playing_outlet.store(state.playing);
        PaceUndrawnPoll(state, pacing, window, now);
        return;
    }
    PaceAndCountFrame(pacing, facts.pacing, now, [&window] { return window.MonitorRefreshRate(); }, {});
    playing_outlet.store(state.playing);
    SwapPaced(pacing, window);
    PlayerClickLog().NoteFramePresented(frame, pacing.last_present, state.wait.slept);
    PlayerClickLog().NotePresentedAt(
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
}
