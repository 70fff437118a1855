/*
 * Checks the small decisions around the playback clock: extra redraws, waiting for the cache,
 * click against drag, loop modes and the audio clock's ratios. The gate, the click tracker and the
 * loop settings carry state from one call to the next, so the lines within those tests depend on
 * their order. Times and positions are plain arguments, so nothing has to wait or move a mouse.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "playback/transport/clock_helpers.h"
#include "playback/transport/loop_modes.h"

namespace {

TEST(ClockHelpers, WakeReasonsAndStateNames) {
    EXPECT_EQ(RedrawFramesForWakeReasons(0, false), 0);
    EXPECT_EQ(RedrawFramesForWakeReasons(1 << 3, false), 1);
    EXPECT_EQ(RedrawFramesForWakeReasons(1 << 3, true), 0);
    // Bits 7 and 8 still ask for a frame with the flag set, while bit 3 alone does not.
    EXPECT_EQ(RedrawFramesForWakeReasons((1 << 7) | (1 << 8), true), 1);
    EXPECT_EQ(RedrawFramesForWakeReasons((1 << 1) | (1 << 6), false), 2);
    EXPECT_EQ(RedrawFramesForWakeReasons(1 << 0, false), 0);  // reason 0 draws nothing extra
}

TEST(WaitForCacheGateTest, WaitsGivesUpOnceAndClears) {
    // The wait starts at 10.0 with a limit of 3.0, so 13.0 is still within it and 13.5 is past it.
    // Giving up is reported once; only a ready call lets a new wait begin.
    WaitForCacheGate gate;
    EXPECT_EQ(gate.Update(false, false, 0.0, 3.0), WaitForCacheGate::kOff);
    EXPECT_EQ(gate.Update(false, true, 10.0, 3.0), WaitForCacheGate::kWaiting);
    EXPECT_EQ(gate.Update(false, true, 13.0, 3.0), WaitForCacheGate::kWaiting);  // not more than 3 s yet
    EXPECT_EQ(gate.Update(false, true, 13.5, 3.0), WaitForCacheGate::kGaveUp);
    EXPECT_EQ(gate.Update(false, true, 20.0, 3.0), WaitForCacheGate::kOff);      // stays given up
    EXPECT_EQ(gate.Update(true, true, 21.0, 3.0), WaitForCacheGate::kOff);       // ready clears
    EXPECT_EQ(gate.Update(false, true, 22.0, 3.0), WaitForCacheGate::kWaiting);  // a new wait
    EXPECT_EQ(gate.Update(true, true, 22.5, 3.0), WaitForCacheGate::kOff);
}

TEST(ClickOrDragTest, ThresholdFollowsTheScale) {
    ClickOrDrag tracker;
    EXPECT_EQ(tracker.Update(false, 0, false, 0, 1), ClickOrDrag::kIdle);
    EXPECT_EQ(tracker.Update(true, 5, true, 10, 1), ClickOrDrag::kPressed);
    // The threshold is 4 times the scale: from 10, a move of 3 is still a press and 4 is a drag.
    EXPECT_EQ(tracker.Update(false, 5, true, 13, 1), ClickOrDrag::kPressed);
    EXPECT_EQ(tracker.Update(false, 5, false, 13, 1), ClickOrDrag::kClicked);

    EXPECT_EQ(tracker.Update(true, 5, true, 10, 1), ClickOrDrag::kPressed);
    EXPECT_EQ(tracker.Update(false, 5, true, 14, 1), ClickOrDrag::kDragging);
    EXPECT_EQ(tracker.Update(false, 5, true, 10, 1), ClickOrDrag::kDragging);  // a drag stays a drag
    // Releasing after a drag is no click, even back at the starting position.
    EXPECT_EQ(tracker.Update(false, 5, false, 10, 1), ClickOrDrag::kIdle);

    EXPECT_EQ(tracker.Update(true, 5, true, 10, 2), ClickOrDrag::kPressed);
    // At scale 2 the threshold is 8, so a move of 7 stays a press and 8 becomes a drag.
    EXPECT_EQ(tracker.Update(false, 5, true, 17, 2), ClickOrDrag::kPressed);
    EXPECT_EQ(tracker.Update(false, 5, true, 18, 2), ClickOrDrag::kDragging);
}

TEST(LoopModes, NamesWrapAndChanges) {
    EXPECT_STREQ(LoopModeShortName(3), "Ping-Pong");
    EXPECT_STREQ(LoopModeShortName(9), "Off");
    EXPECT_STREQ(LoopModeMenuName(1), "Single Video Loop");
    EXPECT_STREQ(LoopModeMenuName(-1), "Loop Off");
    EXPECT_STREQ(StepsLookName(2), "difference");
    EXPECT_STREQ(StepsLookName(0), "stack");
    EXPECT_TRUE(WrapsAtRangeEnd(true, 0));  // "Loop Playback" back on with the mode still off
    // Ping-pong does not wrap at the end of the range, even with looping on.
    EXPECT_FALSE(WrapsAtRangeEnd(true, 3));
    EXPECT_FALSE(WrapsAtRangeEnd(false, 1));

    LoopSettings loop;
    // The cycle below starts from off; loop_playback must follow the mode at each step.
    SetLoopMode(loop, kLoopOff);
    EXPECT_FALSE(loop.loop_playback);
    const int32_t cycle[] = {kLoopSingleVideo, kLoopPlaylist, kLoopPingPong, kLoopOff};
    for (const int32_t expected : cycle) {
        CycleLoopMode(loop);
        EXPECT_EQ(loop.loop_mode, expected);
        EXPECT_EQ(loop.loop_playback, expected != kLoopOff);
    }
    SetLoopMode(loop, kLoopPlaylist);
    // The second argument is the mode to return to when ping-pong is already on; here it is off,
    // so ping-pong starts.
    TogglePingPong(loop, kLoopPlaylist);
    EXPECT_EQ(loop, (LoopSettings{kLoopPingPong, true, false}));
    TogglePingPong(loop, kLoopOff);
    EXPECT_EQ(loop, (LoopSettings{kLoopOff, false, false}));
    SetLoopMode(loop, kLoopPingPong);
    // 7 is no loop mode, so leaving ping-pong falls back to the single video loop.
    TogglePingPong(loop, 7);
    EXPECT_EQ(loop, (LoopSettings{kLoopSingleVideo, true, false}));

    SetLoopMode(loop, kLoopPlaylist);
    // A playlist loop becomes a single video loop here, while ping-pong below is left alone.
    LoopNotePassage(loop);
    EXPECT_EQ(loop, (LoopSettings{kLoopSingleVideo, true, false}));
    SetLoopMode(loop, kLoopPingPong);
    LoopNotePassage(loop);
    EXPECT_EQ(loop.loop_mode, kLoopPingPong);
}

}  // namespace

TEST(ClockHelpers, AudioClockRatiosFallBackTo24AndThenToThePlaybackRate) {
    struct Case {
        double playback, media, samples_per_frame, speed;
    };
    for (const Case& c : {Case{0.0, 0.0, 2000.0, 1.0}, Case{50.0, 25.0, 1920.0, 2.0}, Case{24.0, 0.0, 2000.0, 1.0},
                          Case{std::nan(""), std::nan(""), 2000.0, 1.0}, Case{-5.0, 48.0, 1000.0, 0.5}}) {
        // An unusable playback rate (zero, negative or NaN) becomes 24, and an unusable media rate
        // becomes the playback rate. Samples per frame are 48000 / media and speed is playback /
        // media: 50 and 25 give 1920 and 2, while -5 and 48 give 1000 and 24 / 48 = 0.5.
        const AudioClockRatio ratio = AudioClockRatios(c.playback, c.media, 48000.0);
        EXPECT_DOUBLE_EQ(ratio.samples_per_frame, c.samples_per_frame) << c.playback << " " << c.media;
        EXPECT_DOUBLE_EQ(ratio.speed, c.speed) << c.playback << " " << c.media;
    }
}
