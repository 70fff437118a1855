#include "app/playback/skip_tally_tick.h"

#include "app/playback/frame_pacing_state.h"
#include "app/playback/playback_clock_state.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "app/playback/playback_clock_step.h"
#include "platform/main_thread.h"
#include "playback/transport/playback_health.h"
#include "settings/skip_tally.h"

#include <GLFW/glfw3.h>

namespace {

struct SkipTallyRun {
    SkipTally tally;
    bool was_playing = false;
    int32_t previous_target = -1;
    int32_t previous_shown = -1;
};

SkipTallyRun& TallyRun() {
    static SkipTallyRun run;
    DOVRANE_MAIN_THREAD_STATIC(run);
    return run;
}

}  // namespace

void UpdateSkipTallyAtFrameEnd(const MainLoopState& state, const ClipFacts& facts, const PlaybackClockStepState& clock,
                               const FramePacingState& pacing) {
    SkipTallyRun& run = TallyRun();
    SkipTick tick;
    tick.presented = state.shown_frame_a >= 0 && state.shown_frame_a != run.previous_shown;
    tick.playing = state.playing;
    tick.stopped_before = !run.was_playing;
    tick.steps = clock.step_count;
    tick.previous_target = run.previous_target;
    tick.target = state.current_frame;
    tick.on_screen = state.shown_frame_a;
    tick.on_screen_valid = state.switch_state == 0 && !state.awaiting_first_picture;
    tick.reverse = state.reverse;
    tick.ping_pong = PlaybackLoopSettings().loop_mode == kLoopPingPong;
    tick.in_point = state.in_point;
    run.tally.Update(tick);
    run.was_playing = state.playing;
    run.previous_target = state.current_frame;
    if (state.shown_frame_a >= 0) run.previous_shown = state.shown_frame_a;
    UpdatePlaybackHealthAtFrameEnd(state, facts, clock, pacing);
}

void UpdatePlaybackHealthAtFrameEnd(const MainLoopState& state, const ClipFacts& facts,
                                    const PlaybackClockStepState& clock, const FramePacingState& pacing) {
    static std::string clip_counted;
    DOVRANE_MAIN_THREAD_STATIC(clip_counted);
    static int64_t skipped_before_clip = 0;
    DOVRANE_MAIN_THREAD_STATIC(skipped_before_clip);
    PlaybackHealth& health = ThePlaybackHealth();
    // The counters are the clip's own: they start again with each clip.
    if (facts.key_path_a != clip_counted) {
        clip_counted = facts.key_path_a;
        skipped_before_clip = SkippedFramesTotal();
        health = PlaybackHealth();
    }
    PlaybackTurn turn;
    turn.now = glfwGetTime();
    turn.waited = state.wait.slept;
    // A playhead the clock holds (for the clip's first picture, for its
    // metadata) has no frame falling due: a held frame is not a dropped one.
    turn.counting = state.playing && state.switch_state == 0 && !ClockWaits(clock);
    turn.steps = clock.step_count;
    turn.target = state.current_frame;
    const double rate = clock.fps > 0.0 ? clock.fps : 0.0;
    if (clock.next_frame_due >= 0.0 && rate > 0.0) turn.lateness = turn.now - (clock.next_frame_due - 1.0 / rate);
    turn.shown_playing = state.playing;
    turn.on_screen = state.shown_frame_a;
    turn.on_screen_valid = state.switch_state == 0 && !state.awaiting_first_picture;
    turn.clip_rate = rate;
    turn.refresh_rate = pacing.refresh_rate;
    turn.skipped_total = SkippedFramesTotal() - skipped_before_clip;
    UpdatePlaybackHealth(health, turn);
}

int64_t SkippedFramesTotal() { return TallyRun().tally.TotalWithPending(); }
