#include "app/loop/skip_tally_tick.h"

#include "app/loop/player_loop.h"
#include "settings/skip_tally.h"

namespace {

struct SkipTallyRun {
    SkipTally tally;
    bool was_playing = false;
    int32_t previous_target = -1;
    int32_t previous_shown = -1;
};

SkipTallyRun& TallyRun() {
    static SkipTallyRun run;
    return run;
}

}  // namespace

void UpdateSkipTallyAtFrameEnd(const PlayerLoop& loop) {
    SkipTallyRun& run = TallyRun();
    const MainLoopState& state = loop.state;
    SkipTick tick;
    tick.presented = state.shown_frame_a >= 0 && state.shown_frame_a != run.previous_shown;
    tick.playing = state.playing;
    tick.stopped_before = !run.was_playing;
    tick.steps = loop.clock.step_count;
    tick.previous_target = run.previous_target;
    tick.target = state.current_frame;
    tick.on_screen = state.shown_frame_a;
    tick.on_screen_valid = state.switch_state == 0 && !state.awaiting_first_picture;
    tick.reverse = state.reverse;
    tick.ping_pong = state.loop_mode == LoopMode::PingPong;
    tick.in_point = state.in_point;
    run.tally.Update(tick);
    run.was_playing = state.playing;
    run.previous_target = state.current_frame;
    if (state.shown_frame_a >= 0) run.previous_shown = state.shown_frame_a;
}

int64_t SkippedFramesTotal() { return TallyRun().tally.TotalWithPending(); }
