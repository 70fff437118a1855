#include "app/clip_switch/switch_hold.h"

#include <gtest/gtest.h>

namespace {

PictureSwitchHold StartedHold(double start) {
    PictureSwitchHold hold;
    hold.held = true;
    hold.counting = true;
    hold.start = start;
    return hold;
}

// A hold measured over 12 held presents and 3 of the background, ended by the
// first present of the new picture: one log line, with the three figures.
TEST(SwitchHold, AMeasuredHoldEndsOnceAtTheFirstNewPicture) {
    PictureSwitchHold hold = StartedHold(10.0);
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(CountSwitchHoldFrame(hold, 1, false));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(CountSwitchHoldFrame(hold, 2, false));
    EXPECT_TRUE(hold.held);
    EXPECT_TRUE(CountSwitchHoldFrame(hold, 0, true));
    EXPECT_FALSE(hold.held);
    EXPECT_EQ(SwitchHoldLogLine(hold, 10.4209),
              "[Switch] picture held 420 ms over 12 presents, background on 3 presents");
    EXPECT_FALSE(CountSwitchHoldFrame(hold, 0, false)) << "a second new picture logs nothing";
    EXPECT_EQ(hold.presents, 12);

    PictureSwitchHold idle;
    idle.held = true;
    EXPECT_FALSE(CountSwitchHoldFrame(idle, 0, true)) << "kind 0 while not counting";
    EXPECT_FALSE(idle.held) << "a release still clears the hold";
}

TEST(SwitchHold, ExpiresAfterOneSecond) {
    const PictureSwitchHold hold = StartedHold(5.0);
    EXPECT_FALSE(SwitchHoldExpired(hold, 5.999));
    EXPECT_TRUE(SwitchHoldExpired(hold, 6.0));
}

// The new frame on A releases the hold; while playing, so does the clock
// moving on once A shows a picture, but not while the clock holds.
TEST(SwitchHold, TheNewFrameOrTheMovingClockReleasesIt) {
    struct Case {
        SwitchHoldFrame frame;
        bool held_after;
    };
    const Case cases[] = {
        {{.kind = 1, .frame_on_a = false, .playing = false, .wanted_frame = 0, .a_valid = true}, true},
        {{.kind = 0, .frame_on_a = true, .playing = false, .wanted_frame = 0, .a_valid = true}, false},
        {{.kind = 1, .frame_on_a = false, .playing = true, .wanted_frame = 4, .clock_holds = false, .a_valid = true},
         false},
        {{.kind = 1, .frame_on_a = false, .playing = true, .wanted_frame = 4, .clock_holds = true, .a_valid = true},
         true},
        {{.kind = 2, .frame_on_a = false, .playing = true, .wanted_frame = 4, .clock_holds = false, .a_valid = false},
         true},
    };
    for (const Case& c : cases) {
        PictureSwitchHold hold = StartedHold(0.0);
        StepSwitchHold(hold, c.frame);
        EXPECT_EQ(hold.held, c.held_after) << "kind " << c.frame.kind << " playing " << c.frame.playing;
    }
}

// The held copy draws with today's program and LUT, and with B only when it
// drew B and B still has a picture.
TEST(SwitchHold, TheHeldStateTakesTheCurrentProgramLutAndTrackB) {
    PictureSwitchHold hold;
    hold.held_viewer.program = 3;
    hold.held_viewer.view_lut_on = true;
    hold.held_viewer.view_lut_texture = 8;
    hold.held_viewer.texture_b = 9;
    hold.held_viewer.ab_compare = 1;
    hold.held_viewer.grade_a.exposure = 1.5f;
    hold.held_track_b_drawn = true;
    ViewerDrawState live;
    live.program = 7;
    live.texture_b = 11;

    ViewerDrawState drawn = HeldDrawStateNow(hold, live, true);
    EXPECT_EQ(drawn.program, 7u);
    EXPECT_FALSE(drawn.view_lut_on) << "the LUT is gone";
    EXPECT_EQ(drawn.texture_b, 11u);
    EXPECT_EQ(drawn.ab_compare, 1);
    EXPECT_FLOAT_EQ(drawn.grade_a.exposure, 1.5f) << "the old clip's grade";

    drawn = HeldDrawStateNow(hold, live, false);
    EXPECT_EQ(drawn.texture_b, 0u);
    EXPECT_EQ(drawn.ab_compare, 0);
    live.view_lut_texture = 12;
    hold.held_track_b_drawn = false;
    drawn = HeldDrawStateNow(hold, live, true);
    EXPECT_TRUE(drawn.view_lut_on);
    EXPECT_EQ(drawn.view_lut_texture, 12u);
    EXPECT_EQ(drawn.ab_compare, 0) << "B was not drawn before the switch";
}

}  // namespace
