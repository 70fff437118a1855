// The media clock's stamps and the pacer's adaptive hold.
#include <gtest/gtest.h>

#include <mutex>

#include "stream-companion/pacer.h"

namespace pacer_test {

using std::chrono::microseconds;
using std::chrono::milliseconds;

ShmFrameInfo Playing(int64_t frame, float fps) {
    ShmFrameInfo info;
    info.frame_index = frame;
    info.clip_fps = fps;
    return info;
}

TEST(MediaClockStamps, FollowTheFrameRatePulledTowardsTheReadTime) {
    const PaceTime t = PaceTime{} + std::chrono::seconds(100);
    struct Case {
        int64_t next_frame;
        microseconds read_after, stamp_after;
        uint64_t resyncs;
    };
    const Case cases[] = {
        {11, milliseconds(45), microseconds(40250), 0},  // 5 % of 5 ms
        {11, milliseconds(100), milliseconds(42), 0},    // 5 % of 60 ms, clamped to 2 ms
        {11, milliseconds(110), milliseconds(42), 0},    // exactly 70 ms late still counts as inside
        {11, milliseconds(111), milliseconds(111), 1},   // 71 ms late: back to the read time
        {13, milliseconds(120), milliseconds(120), 0},   // three periods
        {17, milliseconds(40), milliseconds(40), 0},     // a jump of 7 frames counts as one
    };
    for (const Case& c : cases) {
        MediaClock clock;
        bool paced = false;
        ASSERT_EQ(clock.Stamp(t, false, Playing(10, 25), paced), t);
        EXPECT_TRUE(paced);
        const PaceTime stamp = clock.Stamp(t + c.read_after, false, Playing(c.next_frame, 25), paced);
        EXPECT_EQ(std::chrono::duration_cast<microseconds>(stamp - t).count(), c.stamp_after.count())
            << "frame " << c.next_frame << " read after " << c.read_after.count() << " us";
        EXPECT_EQ(clock.resyncs, c.resyncs) << c.read_after.count();
        EXPECT_TRUE(paced);
    }
    ShmFrameInfo paused = Playing(10, 25);
    paused.is_paused = true;
    for (const ShmFrameInfo& info : {paused, Playing(-1, 25), Playing(10, 0.5f), Playing(10, 500)}) {
        MediaClock clock;
        bool paced = true;
        EXPECT_EQ(clock.Stamp(t, false, info, paced), t);
        EXPECT_FALSE(paced);
        EXPECT_EQ(clock.Stamp(t, false, info, paced), t + milliseconds(1)) << "stamps always increase";
    }
}

TEST(PacerDelay, FollowsTheLatenessFastUpAndSlowlyDown) {
    Pacer pacer([](const EncodedAU&, PaceTime) {});
    for (int i = 0; i < 11; ++i) pacer.Observe(milliseconds(100));
    EXPECT_EQ(pacer.delay_ms.load(), 40);
    pacer.Observe(milliseconds(100));
    EXPECT_EQ(pacer.delay_ms.load(), 44) << "target 108 ms, at most 4 ms a step";
    Pacer calm([](const EncodedAU&, PaceTime) {});
    for (int i = 0; i < 14; ++i) calm.Observe(milliseconds(0));
    EXPECT_EQ(calm.delay_ms.load(), 37) << "target 15 ms, 1 ms a step from the 12th sample";

    for (int i = 0; i < 17; ++i) pacer.Mark(PaceTime{} + milliseconds(i), true);
    EXPECT_FALSE(pacer.IsPaced(0)) << "the 17th mark pushed the first out";
    EXPECT_TRUE(pacer.IsPaced(5));
    EXPECT_FALSE(pacer.IsPaced(3)) << "older marks went with the one found";
}

TEST(PacerHold, HoldsPacedUnitsSendsOthersAndLetsGoOnClose) {
    std::mutex mu;
    std::vector<int64_t> sent;
    std::atomic<int64_t> now_ms{1000};
    Pacer pacer(
        [&](const EncodedAU& au, PaceTime) {
            std::lock_guard lock(mu);
            sent.push_back(au.capture);
        },
        [&] { return PaceTime{} + milliseconds(now_ms.load()); });
    auto unit = [](int64_t capture, bool matched) {
        EncodedAU au;
        au.capture = capture;
        au.matched = matched;
        return au;
    };
    auto sent_count = [&] {
        std::lock_guard lock(mu);
        return sent.size();
    };
    auto wait_for = [&](size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (sent_count() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(milliseconds(2));
        return sent_count() >= count;
    };
    pacer.Mark(PaceTime{} + milliseconds(900), true);
    pacer.Push(unit(900, true), PaceTime{} + milliseconds(905));  // due at 940, now 1000: overdue
    ASSERT_TRUE(wait_for(1));
    EXPECT_EQ(pacer.overdue.load(), 1u);
    pacer.Push(unit(950, false), PaceTime{});  // unmatched: at once, in neither counter
    ASSERT_TRUE(wait_for(2));
    EXPECT_EQ(pacer.overdue.load() + pacer.held.load(), 1u);

    pacer.Mark(PaceTime{} + milliseconds(999000), true);
    pacer.Push(unit(999000, true), PaceTime{} + milliseconds(999000));  // due far ahead: held
    pacer.Push(unit(999001, false), PaceTime{});                        // queued behind it
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pacer.held.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(2));
    ASSERT_EQ(pacer.held.load(), 1u);
    pacer.Close();
    EXPECT_EQ(sent, (std::vector<int64_t>{900, 950, 999000, 999001})) << "closing ends the hold and drains the queue";
}

}  // namespace pacer_test
