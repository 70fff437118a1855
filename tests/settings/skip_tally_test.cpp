// The skipped-frame tally: skips in the play direction, loop wraps, ping-pong,
// and jumps of the clock that drop the reference.
#include <gtest/gtest.h>

#include "settings/skip_tally.h"

namespace {

// Drives the tally one tick at a time, as the main loop does.
class TallyDriver {
public:
    // A playing tick: the clock moved `steps` to `target` and the screen shows `shown`.
    void Play(int32_t target, int32_t shown, int32_t steps = 1, bool reverse = false, bool ping_pong = false) {
        SkipTick tick;
        tick.presented = true;
        tick.playing = true;
        tick.stopped_before = !was_playing_;
        tick.steps = steps;
        tick.previous_target = was_playing_ ? previous_ : -1;
        tick.target = target;
        tick.on_screen = shown;
        tick.on_screen_valid = true;
        tick.reverse = reverse;
        tick.ping_pong = ping_pong;
        tick.in_point = in_point;
        tally.Update(tick);
        previous_ = target;
        was_playing_ = true;
    }
    void Stop(int32_t shown) {
        SkipTick tick;
        tick.presented = true;
        tick.stopped_before = !was_playing_;
        tick.target = shown;
        tick.on_screen = shown;
        tick.on_screen_valid = true;
        tally.Update(tick);
        was_playing_ = false;
    }
    SkipTally tally;
    int32_t in_point = 0;

private:
    int32_t previous_ = -1;
    bool was_playing_ = false;
};

TEST(PendingSkipCount, CountsTheFramesBetweenTwoPictures) {
    struct Case {
        int32_t from, to;
        bool reverse, ping_pong, wrapped;
        int32_t wrap_from, wrap_to;
        int64_t skipped;
    };
    const Case cases[] = {
        {10, 13, false, false, false, -1, -1, 2},  // forward
        {24, 25, false, false, false, -1, -1, 0},  // the next frame
        {13, 10, true, false, false, -1, -1, 2},   // backwards
        {13, 10, false, false, false, -1, -1, 0},  // behind, no wrap
        {97, 2, false, false, true, 99, 0, 4},     // across the loop's wrap: 98, 99, 0, 1
        {5, 9, false, true, false, -1, -1, 3},     // ping-pong either way
        {9, 5, false, true, false, -1, -1, 3},    {-1, 5, false, false, false, -1, -1, 0},  // no reference
        {7, 7, false, false, false, -1, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PendingSkipCount(c.from, c.to, c.reverse, c.ping_pong, c.wrapped, c.wrap_from, c.wrap_to), c.skipped)
            << c.from << " -> " << c.to;
}

TEST(SkipTally, ForwardPlayCountsTheFramesThePictureJumpedOver) {
    TallyDriver d;
    d.Play(10, 10);
    d.Play(11, 11);
    d.Play(14, 13, 3);  // the clock ran three frames, the picture showed 13
    EXPECT_EQ(d.tally.TotalWithPending(), 1) << "shown before it settles";
    d.Play(15, 15);
    EXPECT_EQ(d.tally.Total(), 1) << "12";
    EXPECT_EQ(d.tally.TotalWithPending(), 2) << "and 14, still pending";
    d.Play(16, 16);
    EXPECT_EQ(d.tally.Total(), 2);
}

TEST(SkipTally, ALoopWrapIsNoSkipButTheFramesMissedAroundItAre) {
    TallyDriver d;
    d.Play(96, 96);
    d.Play(97, 97);
    // The clock passes 98 and 99 and wraps to the in point while 97 stays on screen.
    d.Play(0, 97, 3);
    d.Play(2, 2, 2);
    d.Play(3, 3);
    EXPECT_EQ(d.tally.Total(), 4) << "98, 99, 0 and 1";
}

TEST(SkipTally, ASeekOrAStopDropsTheReference) {
    TallyDriver d;
    d.Play(10, 10);
    d.Play(11, 11);
    d.Play(50, 11, 1);  // a seek while playing: the clock lands on 50
    d.Play(51, 50);     // the first picture between the landing frame and the clock
    d.Play(52, 52);
    d.Play(53, 53);
    EXPECT_EQ(d.tally.Total(), 1) << "only 51 was skipped, nothing for the seek";
    d.Stop(53);
    d.Stop(80);  // stepped while stopped
    d.Play(81, 81);
    d.Play(82, 82);
    EXPECT_EQ(d.tally.Total(), 1);
}

TEST(SkipTally, BackwardsAndPingPongCountInTheirDirection) {
    TallyDriver back;
    back.Play(40, 40, 1, true);
    back.Play(39, 39, 1, true);
    back.Play(36, 36, 3, true);
    back.Play(35, 35, 1, true);
    EXPECT_EQ(back.tally.Total(), 2);
    TallyDriver pong;
    pong.Play(5, 5, 1, false, true);
    pong.Play(6, 6, 1, false, true);
    pong.Play(7, 9, 1, false, true);  // the picture ran ahead of the clock
    pong.Play(8, 8, 1, false, true);
    EXPECT_EQ(pong.tally.Total(), 0 + 2);  // 6 -> 9 skips 7 and 8; 9 -> 8 none
}

}  // namespace
