/*
 * Counts failures in a row at one frame in the caller's state and turns them into an accepted end,
 * a shortened clip or a timed retry. Both settled outcomes reset the state, so the next failure
 * opens a new episode with a fresh count and warning.
 */
#include "media/decode/film_threads/unreadable_frame_retry.h"

namespace {

// 0.01 s at the first attempt, doubling while under a second, then a second.
double RetryDelayOf(int32_t attempts) {
    double delay = 0.01;
    // Attempt 7 waits 0.64 s; attempt 8 reaches 1.28 and is cut to 1.
    for (int32_t i = 1; i < attempts && delay < 1.0; ++i) delay *= 2.0;
    return delay >= 1.0 ? 1.0 : delay;
}

}  // namespace

FilmReadDecision DecideFilmReadFailure(FilmReadFailureState& state, bool end_of_stream, bool confirm_more,
                                       int32_t frame, int32_t announced, double now) {
    if (state.attempts > 0 && state.frame != frame) state = FilmReadFailureState();
    state.frame = frame;
    const int32_t attempts = ++state.attempts;
    if (state.first_failure < 0.0) state.first_failure = now;
    FilmReadDecision decision;
    decision.length = announced;
    if (end_of_stream && frame >= announced) {
        decision.done = true;
        state = FilmReadFailureState();
        return decision;
    }
    const int32_t confirmations = confirm_more ? kEarlyEndConfirmationsMore : kEarlyEndConfirmations;
    // An early end at frame 0 never shortens the clip and is retried instead. With 3
    // confirmations, ends at frame 90 of 100 give delays of 0.01 and 0.02 s, then length 90.
    if (end_of_stream && frame > 0 && attempts >= confirmations) {
        decision.done = true;
        decision.shortened = true;
        decision.length = frame;
        state = FilmReadFailureState();
        return decision;
    }
    decision.delay = RetryDelayOf(attempts);
    state.next_attempt = now + decision.delay;
    if (!state.warned && now - state.first_failure >= kUnreadableWarnAfterSeconds) {
        state.warned = true;
        decision.warn = true;
    }
    return decision;
}
