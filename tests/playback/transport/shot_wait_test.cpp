#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playback/transport/shot_wait.h"

TEST(ShotWait, DecisionsOverPasses) {
    // Four misses in every pass: three replays, then it gives up.
    ShotWait shot;
    std::vector<std::string> ends;
    for (int pass = 0; pass < 4; ++pass) {
        for (int32_t frame = 0; frame < 4; ++frame) shot.NoteMissed(frame);
        const int32_t decision = DecideShotEnd(false, shot);
        ends.push_back(AdvanceKindName(decision));
        if (decision == kShotEndLoop) shot.EndPass();
    }
    EXPECT_EQ(ends, (std::vector<std::string>{"loop", "loop", "loop", "advance-stalled"}));

    // Falling misses replay until a pass misses nothing.
    ShotWait falling;
    for (int32_t frame = 0; frame < 3; ++frame) falling.NoteMissed(frame);
    EXPECT_EQ(DecideShotEnd(false, falling), kShotEndLoop);
    falling.EndPass();
    falling.NoteMissed(7);
    EXPECT_EQ(DecideShotEnd(false, falling), kShotEndLoop);
    falling.EndPass();
    EXPECT_EQ(DecideShotEnd(false, falling), kShotEndAdvance);

    EXPECT_EQ(DecideShotEnd(true, shot), kShotEndAdvance);

    // A frame is counted once, and the held frame not at all.
    ShotWait once;
    once.NoteHeld(3);
    once.NoteMissed(3);
    once.NoteMissed(4);
    once.NoteMissed(4);
    EXPECT_EQ(once.missed_this_pass, 1);
}

TEST(ShotWait, ANewShotStartsAFreshPassButKeepsTheRunsCounters) {
    ShotWait shot;
    shot.NoteHeld(2);
    shot.NoteMissed(5);
    shot.EndPass();
    shot.NoteMissed(6);
    shot.last_end = "loop";
    shot.loops_waiting = 2;
    shot.advances_incomplete = 1;
    shot.StartShot();
    EXPECT_EQ(shot.missed_this_pass, 0);
    EXPECT_EQ(shot.missed_last_pass, -1);
    EXPECT_EQ(shot.passes, 0);
    EXPECT_EQ(shot.stalled_passes, 0);
    // Frames 2 and 6 of the old shot no longer hold or dedupe anything.
    shot.NoteMissed(6);
    shot.NoteMissed(2);
    EXPECT_EQ(shot.missed_this_pass, 2);
    EXPECT_EQ(shot.last_end, "loop");
    EXPECT_EQ(shot.loops_waiting, 2);
    EXPECT_EQ(shot.advances_incomplete, 1);
}
