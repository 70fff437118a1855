/*
 * Drives the step of the main loop that takes decoded frames off the ready queue, puts them in the
 * RAM cache and clears their in-flight marks. The fixture holds real queues and a real cache, with
 * hooks that only record what they were called with. Frames are matched to the two tracks by the
 * key paths that EstablishTrackFacts works out, so the tests deliver under those and not under the
 * file names.
 */
#include "app/loop/decode_intake.h"

#include "app/loop/clip_facts.h"
#include "app/loop/main_loop_state.h"
#include "media/cache/ram_cache.h"
#include "media/decode/frame_ready_queue.h"
#include "media/decode/frame_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 64 MiB, far above the 64 bytes of each fake frame, so no frame goes missing because the cache
// was full.
constexpr uint64_t kCacheLimit = 64ull << 20;

FrameDataPtr FakeFrame(const std::string& path, int32_t frame) {
    FrameDataPtr data = MakeFrameData();
    data->id = FrameID(path, frame, 0);
    data->width = 4;
    data->height = 4;
    // 4 by 4 pixels at 4 bytes each make the 64 bytes, which byte_size must match.
    data->pixels = std::make_shared<std::vector<uint8_t>>(64, 0);
    data->byte_size = 64;
    data->filled = true;
    data->state = kFrameStateReady;
    return data;
}

struct IntakeFixture : ::testing::Test {
    MainLoopState state;
    ClipFacts facts;
    FrameReadyQueue queue;
    RAMCache cache{kCacheLimit, nullptr};
    FrameRequestQueues requests;
    DecodeIntakeHooks hooks;
    std::vector<std::string> switch_reasons;
    int offered = 0;

    IntakeFixture() {
        TrackSource a;
        a.first_file = "/shots/a/a.0001.exr";
        a.sequence_count = 100;
        TrackSource b;
        b.first_file = "/shots/b/b.0001.exr";
        b.sequence_count = 100;
        EstablishTrackFacts(a, b, true, "", facts);
        // The hooks hold a pointer to this fixture, whose counters they fill.
        hooks.log_switch_shown = [this](const char* reason) { switch_reasons.emplace_back(reason); };
        hooks.offer_to_vram_ring = [this](const FrameDataPtr&, const std::string&) { ++offered; };
    }

    // Posts a frame as a decoder would: requested first, then delivered.
    void Deliver(const std::string& path, int32_t frame, bool trackB) {
        // The mark is set first so that a test can see the intake clear it.
        requests.MarkInFlight(FrameID(path, frame, 0), trackB);
        queue.Push(FakeFrame(path, frame));
    }
};

TEST_F(IntakeFixture, TakesAtMost64FramesATickAndLeavesTheRestQueued) {
    for (int32_t i = 0; i < 100; ++i) Deliver(facts.key_path_a, i, false);
    const DecodeIntakeResult first = TakeDecodedFrames(state, facts, queue, cache, requests, hooks);
    EXPECT_EQ(first.taken, 64);
    EXPECT_EQ(first.stored, 64);
    // 100 delivered less 64 taken. Frames leave in the order they came, so 63 is the last one
    // stored and 64 still counts as in flight.
    EXPECT_EQ(queue.SizeApprox(), 36u);
    EXPECT_TRUE(cache.Get(FrameID(facts.key_path_a, 63, 0)) != nullptr);
    EXPECT_FALSE(requests.IsInFlight(FrameID(facts.key_path_a, 63, 0), false));
    EXPECT_TRUE(requests.IsInFlight(FrameID(facts.key_path_a, 64, 0), false));

    const DecodeIntakeResult second = TakeDecodedFrames(state, facts, queue, cache, requests, hooks);
    EXPECT_EQ(second.taken, 36);
    EXPECT_EQ(queue.SizeApprox(), 0u);
}

TEST_F(IntakeFixture, FrameOfTheActiveClipEndsTheWaitForTheFirstPicture) {
    state.awaiting_first_picture = true;
    // Track A is the active one in a fresh state, so a frame of track B must neither end the wait
    // nor reach the VRAM ring.
    Deliver(facts.key_path_b, 3, true);
    TakeDecodedFrames(state, facts, queue, cache, requests, hooks);
    EXPECT_TRUE(state.awaiting_first_picture);
    EXPECT_EQ(offered, 0);

    Deliver(facts.key_path_a, 0, false);
    TakeDecodedFrames(state, facts, queue, cache, requests, hooks);
    EXPECT_FALSE(state.awaiting_first_picture);
    EXPECT_EQ(switch_reasons, std::vector<std::string>{kFreshDecodeReason});
    EXPECT_EQ(offered, 1);
}

TEST_F(IntakeFixture, FrameOfAReplacedTrackBClipNeverEntersTheCache) {
    // The path is read back from a FrameID, so it has the form that delivered frames carry.
    const std::string old_b = FrameID("seq_b_/shots/old/old.0001.exr").path;
    Deliver(old_b, 5, true);
    Deliver(facts.key_path_b, 5, true);
    queue.Push(nullptr);  // an empty entry costs a slot of the budget and nothing else

    const DecodeIntakeResult result = TakeDecodedFrames(state, facts, queue, cache, requests, hooks);
    // Taken counts the stale frame, the current one and the empty entry; only the stale one counts
    // as dropped, so taken is more than dropped and stored together.
    EXPECT_EQ(result.taken, 3);
    EXPECT_EQ(result.dropped, 1);
    EXPECT_EQ(result.stored, 1);
    EXPECT_EQ(cache.Get(FrameID(old_b, 5, 0)), nullptr);
    // A dropped frame must lose its mark too, or it would be reported as in flight with nothing
    // left to deliver it.
    EXPECT_FALSE(requests.IsInFlight(FrameID(old_b, 5, 0), true));
    EXPECT_NE(cache.Get(FrameID(facts.key_path_b, 5, 0)), nullptr);
    EXPECT_FALSE(requests.IsInFlight(FrameID(facts.key_path_b, 5, 0), true));
}

}  // namespace
