/*
 * Drives one tick's intake of decoded frames from the ready queue into the RAM cache, and the gate
 * that picks fresh decodes for the texture ring. In the intake tests Deliver marks a frame in
 * flight and pushes it, Take runs TakeDecodedFrames over the fixture's state, and the checks read
 * the counts, the cache and the in-flight marks. The ring tests call TakeFreshDecodeForVramRing
 * with a byte budget instead. B's ready frames, the steps preload and the ring budget live outside
 * the fixtures, so tests that depend on them reset them.
 */
#include "app/preload/decode_intake.h"

#include "app/shared_state/clip_facts.h"
#include "app/clip_switch/media_switch.h"
#include "app/shared_state/main_loop_state.h"
#include "app/preload/steps_preload_state.h"
#include "media/cache/memory_budget.h"
#include "media/cache/ram_cache.h"
#include "media/decode/decode_workers/frame_ready_queue.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/gpu/frame_texture_bytes.h"
#include "playback/track_b/track_b_queries.h"
#include "playlist/playlist_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace decode_intake_test {

constexpr uint64_t kCacheLimit = 64ull << 20;

FrameDataPtr FakeFrame(const std::string& path, int32_t frame) {
    FrameDataPtr data = MakeFrameData();
    data->id = FrameID(path, frame, 0);
    data->width = 4;
    data->height = 4;
    data->pixels = std::make_shared<std::vector<uint8_t>>(64, 0);
    data->byte_size = 64;
    data->filled = true;
    data->state = kFrameStateReady;
    return data;
}

struct IntakeFixture : ::testing::Test {
    MainLoopState state;
    MediaSwitchState media;
    ClipFacts facts;
    FrameReadyQueue queue;
    RAMCache cache{kCacheLimit, nullptr};
    FrameRequestQueues requests;
    size_t offered = 0;  // frames handed to the texture ring so far

    IntakeFixture() {
        TrackSource a;
        a.first_file = "/shots/a/a.0001.exr";
        a.sequence_count = 100;
        TrackSource b;
        b.first_file = "/shots/b/b.0001.exr";
        b.sequence_count = 100;
        EstablishTrackFacts(a, b, true, "", facts);
    }

    // Posts a frame as a decoder would: requested first, then delivered.
    void Deliver(const std::string& path, int32_t frame, bool trackB) {
        // The mark comes first because the intake has to clear it: without one, a later IsInFlight
        // answer of false would prove nothing.
        requests.MarkInFlight(FrameID(path, frame, 0), trackB);
        queue.Push(FakeFrame(path, frame));
    }
    DecodeIntakeResult Take() {
        DecodeIntakeResult result = TakeDecodedFrames(state, media, facts, queue, cache, requests);
        offered += result.for_vram_ring.size();
        return result;
    }
};

TEST_F(IntakeFixture, TakesAtMost64FramesATickAndLeavesTheRestQueued) {
    for (int32_t i = 0; i < 100; ++i) Deliver(facts.key_path_a, i, false);
    const DecodeIntakeResult first = Take();
    EXPECT_EQ(first.taken, 64);
    EXPECT_EQ(first.stored, 64);
    EXPECT_EQ(queue.SizeApprox(), 36u);
    // The limit falls between frames 63 and 64: 0 to 63 are stored and lose their mark, while 64
    // keeps its mark and waits for the next tick.
    EXPECT_TRUE(cache.Get(FrameID(facts.key_path_a, 63, 0)) != nullptr);
    EXPECT_FALSE(requests.IsInFlight(FrameID(facts.key_path_a, 63, 0), false));
    EXPECT_TRUE(requests.IsInFlight(FrameID(facts.key_path_a, 64, 0), false));

    const DecodeIntakeResult second = Take();
    EXPECT_EQ(second.taken, 36);
    EXPECT_EQ(queue.SizeApprox(), 0u);
}

TEST_F(IntakeFixture, FrameOfTheActiveClipEndsTheWaitForTheFirstPicture) {
    state.awaiting_first_picture = true;
    // A time above 0 stands for a switch in progress. The intake sets it back to 0 when A's
    // picture arrives, so starting from 0 would make the later check pass by itself.
    media.switch_start_time = 0.001;  // a switch under way since just after start
    Deliver(facts.key_path_b, 3, true);
    Take();
    EXPECT_TRUE(state.awaiting_first_picture);
    EXPECT_GT(media.switch_start_time, 0.0) << "a picture of B does not end A's switch";
    EXPECT_EQ(offered, 0u);

    Deliver(facts.key_path_a, 0, false);
    Take();
    EXPECT_FALSE(state.awaiting_first_picture);
    EXPECT_EQ(media.switch_start_time, 0.0) << "the switch's time to its picture was logged";
    EXPECT_EQ(offered, 1u);
}

TEST_F(IntakeFixture, FrameOfAReplacedTrackBClipNeverEntersTheCache) {
    // The record of B's ready frames outlives a test, so it is emptied first; a frame 4 left in it
    // would fail the check below.
    ReadyFramesOfB().Forget();
    const std::string old_b = FrameID("seq_b_/shots/old/old.0001.exr").path;
    Deliver(old_b, 4, true);
    Deliver(facts.key_path_b, 5, true);
    queue.Push(nullptr);  // an empty entry costs a slot of the budget and nothing else

    const DecodeIntakeResult result = Take();
    // Three entries come off the queue: the old clip's frame is dropped, the current one is
    // stored, and the null counts as taken but as neither of the two.
    EXPECT_EQ(result.taken, 3);
    EXPECT_EQ(result.dropped, 1);
    EXPECT_EQ(result.stored, 1);
    EXPECT_EQ(cache.Get(FrameID(old_b, 4, 0)), nullptr);
    // A dropped frame must lose its mark too, or its key would go on counting as under way.
    EXPECT_FALSE(requests.IsInFlight(FrameID(old_b, 4, 0), true));
    EXPECT_FALSE(ReadyFramesOfB().Has(4)) << "only frames of B's current clip are ready";
    EXPECT_TRUE(ReadyFramesOfB().Has(5));
    EXPECT_NE(cache.Get(FrameID(facts.key_path_b, 5, 0)), nullptr);
    EXPECT_FALSE(requests.IsInFlight(FrameID(facts.key_path_b, 5, 0), true));
}

TEST_F(IntakeFixture, AStaleTrackBFrameTheStepsPreloadAskedForIsKept) {
    const std::string next_line = FrameID("seq_b_/shots/next/next.0001.exr").path;
    StepsPreloadState& preload = TheStepsPreload();
    preload.preload_path = "/shots/next/next.0001.exr";
    // This key is what spares the frame: its path belongs to neither clip on the tracks, so
    // without the entry it would be dropped as stale.
    preload.preload_keys = {FrameID(next_line, 0, 0)};
    Deliver(next_line, 0, true);
    const DecodeIntakeResult result = Take();
    // The preload state outlives the fixture, and a key left in it would spare stale frames in
    // later tests.
    preload.preload_path.clear();
    preload.preload_keys.clear();
    EXPECT_EQ(result.dropped, 0);
    EXPECT_NE(cache.Get(FrameID(next_line, 0, 0)), nullptr);
}

// The frames that were on their way when the playlist was cleared.
TEST_F(IntakeFixture, AfterTheLastRowWentOnlyTheClipsOnTheTracksAreCached) {
    // The rule under test needs a list without rows. With a row present, a frame of another clip
    // may be a preload and is kept, which the call with true as its last argument shows below.
    ASSERT_TRUE(Playlist().empty());
    const std::string cleared = FrameID("/shots/cleared.mov").path;
    Deliver(cleared, 7, false);
    Deliver(facts.key_path_a, 7, false);
    const DecodeIntakeResult result = Take();
    EXPECT_EQ(result.dropped, 1);
    EXPECT_EQ(cache.Get(FrameID(cleared, 7, 0)), nullptr);
    EXPECT_FALSE(requests.IsInFlight(FrameID(cleared, 7, 0), false));
    EXPECT_NE(cache.Get(FrameID(facts.key_path_a, 7, 0)), nullptr);

    EXPECT_FALSE(IsDecodeOfNoClip(cleared, facts.key_path_a, facts.key_path_b, true)) << "a row may preload it";
    EXPECT_TRUE(IsDecodeOfNoClip(cleared, "", "", false));
    EXPECT_FALSE(IsDecodeOfNoClip(facts.key_path_b, facts.key_path_a, facts.key_path_b, false));
}

TEST(StaleTrackBDecode, OnlyAFrameDecodedForBOfNeitherClipOnScreen) {
    struct Case {
        bool for_b;
        const char* path;
        bool stale;
    };
    const Case cases[] = {
        {false, "seq_b_/old/x.0001.exr", false},
        {true, "seq_b_/b/b.0001.exr", false},  // B's clip
        {true, "/a/a.mov", false},             // A's clip
        {true, "seq_b_/old/x.0001.exr", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsStaleTrackBDecode(c.for_b, c.path, "seq_b_/b/b.0001.exr", "/a/a.mov"), c.stale);
    }
    // With B empty, a B decode of another clip than A's is stale.
    EXPECT_TRUE(IsStaleTrackBDecode(true, "seq_b_/b/b.0001.exr", "", "/a/a.mov"));
}

// A texture ring whose budget holds ten of the fixture's frames.
struct VramRingFixture : ::testing::Test {
    DecodeIntakeBudget budget;
    std::vector<int32_t> filled;
    const uint64_t frame_bytes = FrameTextureBytes(*FakeFrame("/a/a.mov", 0));
    // Member initializers run before the constructor body, so this reads the budget before it is
    // replaced. The destructor puts it back for the tests that follow.
    const uint64_t budget_before = VramRingBudget();

    VramRingFixture() { SetVramRingBudget(10 * frame_bytes); }
    ~VramRingFixture() override { SetVramRingBudget(budget_before); }
    bool Offer(int32_t frame, int32_t count, bool playing = true) {
        if (!TakeFreshDecodeForVramRing(budget, FakeFrame("/a/a.mov", frame), 0, count, playing)) return false;
        filled.push_back(frame);
        return true;
    }
};

TEST_F(VramRingFixture, OnlyFramesWithinHalfTheRingOfThePlayheadGoUp) {
    EXPECT_FALSE(Offer(6, 0));
    EXPECT_TRUE(Offer(5, 0));
    // Ten frames fit, so the reach is 5 either side of playhead 0. With a count of 100 the
    // distance to 98 wraps to 2 and the frame passes; with a count of 0 nothing wraps and 98 is
    // too far.
    EXPECT_TRUE(Offer(98, 100));  // two frames back round a 100-frame clip
    EXPECT_FALSE(Offer(98, 0));
    EXPECT_EQ(filled, (std::vector<int32_t>{5, 98}));
    EXPECT_EQ(budget.vram_bytes, 2 * frame_bytes);
    // From 97 to 3 is 94 straight, or 100 - 94 = 6 round the end; the shorter way counts.
    EXPECT_EQ(RingDistance(3, 97, 100), 6);
}

TEST_F(VramRingFixture, TheTicksByteCapDependsOnPlayback) {
    // With exactly the playing cap used up, one more frame is refused while playing but accepted
    // while paused, so the paused cap must be the larger of the two.
    budget.vram_bytes = kVramUploadCapPlaying;
    EXPECT_FALSE(Offer(1, 0, true));
    EXPECT_TRUE(Offer(1, 0, false));
    budget.vram_bytes = kVramUploadCapPaused;
    EXPECT_FALSE(Offer(1, 0, false));
}

TEST_F(VramRingFixture, NothingGoesUpWithoutBytesOrRoom) {
    FrameDataPtr blank = FakeFrame("/a/a.mov", 0);
    blank->placeholder = true;
    EXPECT_FALSE(TakeFreshDecodeForVramRing(budget, blank, 0, 0, true));
    EXPECT_FALSE(TakeFreshDecodeForVramRing(budget, nullptr, 0, 0, true));
    SetVramRingBudget(frame_bytes - 1);  // not one frame fits
    EXPECT_FALSE(Offer(0, 0));
    EXPECT_TRUE(filled.empty());
    EXPECT_EQ(budget.vram_bytes, 0u);
}

TEST(SteadySeconds, TurnsNanosecondsIntoSeconds) { EXPECT_DOUBLE_EQ(SteadySeconds(1'500'000'000), 1.5); }

}  // namespace decode_intake_test
