#include "media/cache/clip_latency_ring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

FrameData FrameRequestedAt(int64_t requested_ms, std::shared_ptr<ClipLatencyRing> ring) {
    FrameData frame;
    frame.requested_ms = requested_ms;
    frame.latency_ring = std::move(ring);
    return frame;
}

// Waits are clamped to 0..60,000 ms and the ring keeps the clip's last 16.
TEST(ClipLatencyRing, KeepsTheLastSixteenClampedWaits) {
    auto ring = std::make_shared<ClipLatencyRing>();
    struct Case {
        int64_t requested, now;
        uint32_t stored;
    } cases[] = {
        {1000, 1042, 42},
        {1000, 1000 + 90000, 60000},  // over a minute
        {5000, 4000, 0},              // the clock stepped back
    };
    for (const Case& c : cases) {
        RecordFrameClaimLatency(FrameRequestedAt(c.requested, ring), c.now);
        EXPECT_EQ(ClipLatencySamples(*ring).back(), c.stored) << c.now - c.requested;
    }
    for (int64_t i = 0; i < 20; ++i) RecordFrameClaimLatency(FrameRequestedAt(0, ring), 100 + i);
    EXPECT_EQ(ring->count.load(), 23u);
    const std::vector<uint32_t> samples = ClipLatencySamples(*ring);
    ASSERT_EQ(samples.size(), 16u);
    EXPECT_EQ(samples.front(), 104u);
    EXPECT_EQ(samples.back(), 119u);

    RecordFrameClaimLatency(FrameRequestedAt(0, nullptr), 50);  // a frame of a film thread: no ring
    EXPECT_EQ(ring->count.load(), 23u);
}

// Every frame of one clip shares its ring; another clip has its own.
TEST(ClipLatencyRing, OneRingPerClip) {
    const auto a = ClipLatencyRingFor("/shots/a.exr");
    EXPECT_EQ(ClipLatencyRingFor("/shots/a.exr"), a);
    EXPECT_NE(ClipLatencyRingFor("/shots/b.exr"), a);
}

TEST(ClipLatencyRing, AClipsRingGoesWithItsLastFrame) {
    auto kept = ClipLatencyRingFor("/shots/kept.exr");
    kept->count = 5;
    ClipLatencyRingFor("/shots/dropped.exr")->count = 5;
    EXPECT_EQ(ClipLatencyRingFor("/shots/dropped.exr")->count.load(), 0u) << "no frame held it: a new ring";
    EXPECT_EQ(ClipLatencyRingFor("/shots/kept.exr")->count.load(), 5u);
    // A long session's clips that come and go leave no entry behind.
    for (int i = 0; i < 10000; ++i) ClipLatencyRingFor("/shots/passing_" + std::to_string(i) + ".exr");
    EXPECT_LT(detail::ClipLatencyEntriesForTest(), 200u);
    EXPECT_EQ(ClipLatencyRingFor("/shots/kept.exr"), kept);
}

// The lead follows the slow end of the waits, not their mean, while a single
// stray wait among ten does not move it.
TEST(ClipLatencyRing, TheLeadCoversTheNinetiethPercentileWait) {
    struct Case {
        std::vector<uint32_t> samples;
        double fps;
        int32_t lead;
    } cases[] = {
        {{}, 24.0, 2},                                           // nothing measured yet
        {{100}, 24.0, 5},                                        // ceil(2.4) + 2
        {{10, 10, 10, 10, 10, 10, 10, 10, 500, 500}, 24.0, 14},  // the 9th of 10 sorted: 500 ms
        {{900, 10, 10, 10, 10, 10, 10, 10, 10, 10}, 24.0, 3},    // the 9th is 10 ms
        {{1000}, 0.0, 26},                                       // no rate: 24
        {{60000}, 60.0, 48},                                     // at most 48
    };
    for (const Case& c : cases) EXPECT_EQ(ClipLatencyLeadFrames(c.samples, c.fps), c.lead) << c.samples.size();

    EXPECT_EQ(FindClipLatencyRing("/shots/never_asked.exr"), nullptr) << "looking makes no ring";
    const auto held = ClipLatencyRingFor("/shots/asked.exr");
    EXPECT_EQ(FindClipLatencyRing("/shots/asked.exr"), held);
}

}  // namespace
