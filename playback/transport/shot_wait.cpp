/*
 * Counts a shot's misses per pass and decides from them whether to replay it. DecideShotEnd must
 * run before EndPass, which moves this pass's tally away.
 */
#include "playback/transport/shot_wait.h"

void ShotWait::StartShot() {
    missed_this_pass = 0;
    missed_last_pass = -1;
    passes = 0;
    stalled_passes = 0;
    last_missed = -1;
    held_frame = -1;
}

void ShotWait::EndPass() {
    stalled_passes = (missed_last_pass >= 0 && missed_this_pass >= missed_last_pass) ? stalled_passes + 1 : 0;
    ++passes;
    missed_last_pass = missed_this_pass;
    missed_this_pass = 0;
    last_missed = -1;
}

void ShotWait::NoteMissed(int32_t frame) {
    // Compares with the latest miss only, so repeated turns on one frame count once.
    if (frame == held_frame || frame == last_missed) return;
    ++missed_this_pass;
    last_missed = frame;
}

void ShotWait::NoteHeld(int32_t frame) { held_frame = frame; }

int32_t DecideShotEnd(bool dont_wait_incomplete_shots, const ShotWait& shot) {
    if (dont_wait_incomplete_shots || shot.missed_this_pass == 0) return kShotEndAdvance;
    if (shot.missed_last_pass < 0 || shot.missed_this_pass < shot.missed_last_pass) return kShotEndLoop;
    // The + 1 is the pass now ending: with 5 misses in every pass, the first three loop and the
    // fourth advances.
    return shot.stalled_passes + 1 >= 3 ? kShotEndAdvanceStalled : kShotEndLoop;
}

const char* AdvanceKindName(int32_t decision) {
    if (decision == kShotEndLoop) return "loop";
    if (decision == kShotEndAdvanceStalled) return "advance-stalled";
    return "advance";
}
