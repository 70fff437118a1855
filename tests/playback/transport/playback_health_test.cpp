// The per-turn judgement of due frames: every frame the clock makes due is
// counted once, on time or late, so the counters always add up.
#include <gtest/gtest.h>

#include "playback/transport/playback_health.h"

namespace {

PlaybackTurn Playing(double now, int32_t steps, int32_t target, int32_t on_screen) {
    PlaybackTurn turn;
    turn.now = now;
    turn.counting = true;
    turn.shown_playing = true;
    turn.steps = steps;
    turn.target = target;
    turn.on_screen = on_screen;
    turn.on_screen_valid = true;
    turn.clip_rate = 24.0;
    turn.refresh_rate = 60.0;
    return turn;
}

void ExpectAddsUp(const PlaybackHealth& health) {
    EXPECT_EQ(health.frames_due, health.frames_on_time + health.late_frames);
}

TEST(PlaybackHealth, SteadyPlayIsOnTimeAndTheToleranceFollowsClipAndDisplay) {
    PlaybackHealth health;
    for (int32_t frame = 1; frame <= 48; ++frame) UpdatePlaybackHealth(health, Playing(frame / 24.0, 1, frame, frame));
    EXPECT_EQ(health.frames_due, 48);
    EXPECT_EQ(health.frames_on_time, 48);
    EXPECT_EQ(health.late_frames, 0);
    EXPECT_EQ(health.frames_missed, 0);
    EXPECT_DOUBLE_EQ(health.late_tolerance, 0.025);  // 1/24 s capped at 1.5/60 s
    EXPECT_EQ(health.display_hz, 60);

    PlaybackTurn unknown = Playing(3.0, 0, 48, 48);
    unknown.refresh_rate = 0.0;  // a virtual display: 60 Hz assumed
    unknown.clip_rate = 0.0;
    UpdatePlaybackHealth(health, unknown);
    EXPECT_EQ(health.display_hz, 60);
    EXPECT_DOUBLE_EQ(health.late_tolerance, 0.025);
}

TEST(PlaybackHealth, SteppedOverAndLateFramesCountOnceAndAddUp) {
    PlaybackHealth health;
    UpdatePlaybackHealth(health, Playing(0.0, 1, 1, 1));
    // The clock jumps three frames: two stepped over, the third shown on time.
    UpdatePlaybackHealth(health, Playing(0.1, 3, 4, 4));
    EXPECT_EQ(health.frames_due, 4);
    EXPECT_EQ(health.frames_missed, 2);
    EXPECT_EQ(health.late_frames, 2);
    ExpectAddsUp(health);

    // Frame 5 is not on screen when due: late once, however many turns it takes.
    UpdatePlaybackHealth(health, Playing(0.2, 1, 5, 4));
    UpdatePlaybackHealth(health, Playing(0.21, 0, 5, 4));
    UpdatePlaybackHealth(health, Playing(0.22, 0, 5, 5));
    EXPECT_EQ(health.late_frames, 3);
    ExpectAddsUp(health);

    // Frame 6 never shows before 7 is due: missed, and still late only once.
    UpdatePlaybackHealth(health, Playing(0.3, 1, 6, 5));
    UpdatePlaybackHealth(health, Playing(0.34, 1, 7, 7));
    EXPECT_EQ(health.frames_missed, 3);
    EXPECT_EQ(health.late_frames, 4);
    EXPECT_EQ(health.frames_on_time, 3);
    ExpectAddsUp(health);

    // A seek without advancing judges nothing; paused turns neither.
    UpdatePlaybackHealth(health, Playing(0.4, 0, 30, 7));
    PlaybackTurn paused = Playing(0.5, 0, 30, 30);
    paused.counting = false;
    UpdatePlaybackHealth(health, paused);
    EXPECT_EQ(health.frames_due, 7);
    ExpectAddsUp(health);
}

TEST(PlaybackHealth, TheLongestBusyTurnOfTheLastTenSecondsIsKept) {
    PlaybackHealth health;
    PlaybackTurn turn = Playing(0.0, 0, 0, 0);
    UpdatePlaybackHealth(health, turn);
    turn.now = 0.3;  // 0.3 s since the last turn, 0.1 of it asleep
    turn.waited = 0.1;
    UpdatePlaybackHealth(health, turn);
    turn.now = 0.35;
    turn.waited = 0.0;
    UpdatePlaybackHealth(health, turn);
    EXPECT_NEAR(LongestTurnMs(health, 1.0), 200.0, 1e-6);
    EXPECT_NEAR(LongestTurnMs(health, 10.32), 50.0, 1e-6);  // the 0.2 s turn left the window
}

TEST(PlaybackHealth, PresentedRateCountsTheNewFramesOfTheLastSecondAndTheWindowsStayShort) {
    PlaybackHealth health;
    for (int32_t frame = 1; frame <= 240; ++frame)  // ten seconds at 24 fps
        UpdatePlaybackHealth(health, Playing(frame / 24.0, 1, frame, frame));
    nlohmann::json playback;
    WritePlaybackHealthKeys(health, 10.0, playback);
    EXPECT_DOUBLE_EQ(playback["presented_fps"].get<double>(), 24.0);
    EXPECT_LE(health.shown.stamps.size(), 25u) << "frames older than the window are let go as they come";

    WritePlaybackHealthKeys(health, 10.5, playback);  // half of the last second had no frame
    EXPECT_DOUBLE_EQ(playback["presented_fps"].get<double>(), 12.0);
    WritePlaybackHealthKeys(health, 12.0, playback);
    EXPECT_DOUBLE_EQ(playback["presented_fps"].get<double>(), 0.0);
}

TEST(PlaybackHealth, JsonTenthsRoundsAndGivesNullForTimesThatDidNotHappen) {
    EXPECT_TRUE(JsonTenths(-1.0).is_null());
    EXPECT_DOUBLE_EQ(JsonTenths(12.34).get<double>(), 12.3);
    EXPECT_DOUBLE_EQ(JsonTenths(12.36).get<double>(), 12.4);
    EXPECT_DOUBLE_EQ(JsonTenths(0.0).get<double>(), 0.0);
}

}  // namespace
