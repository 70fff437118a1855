#include <gtest/gtest.h>

#include <string>

#include "media/cache/frame_key_intern.h"
#include "ram_cache_fixture.h"
#include "tests/media/cache/ram_cache_probe.h"

using namespace ramcachetest;

namespace ram_cache_reservations_test {

const std::vector<std::string> kPlaylist = {"/shots/a.mov"};
const int kPlaylistId = 0;

// A cache of two frames around playhead 0 that has refused frames 98 and 99.
class ReservationTest : public RamCacheTest {
protected:
    void SetUp() override {
        cache_.SetPlaybackContext("/shots/a.mov", kPlaylist, &kPlaylistId, 0, 100, 0);
        PutFrame(cache_, "/shots/a.mov", 0);
        PutFrame(cache_, "/shots/a.mov", 1);
        PutFrame(cache_, "/shots/a.mov", 98);
        PutFrame(cache_, "/shots/a.mov", 99);
        ASSERT_TRUE(cache_.ReservedOverBudget(k98_, 1.0f));
        ASSERT_TRUE(cache_.ReservedOverBudget(k99_, 1.0f));
    }

    RAMCache cache_{2 * kFrameBytes, nullptr};
    const FrameID k98_{"/shots/a.mov", 98, 0};
    const FrameID k99_{"/shots/a.mov", 99, 0};
};

TEST_F(ReservationTest, AClaimIsRefusedUntilTheBytesFitThenCommitsThem) {
    EXPECT_TRUE(cache_.ClaimReservation(k99_, 1.0f));
    EXPECT_TRUE(cache_.ReservedOverBudget(k99_, 1.0f));
    // Another scale is another frame: go ahead, and the reservation stays.
    EXPECT_FALSE(cache_.ClaimReservation(k99_, 1.02f));
    EXPECT_TRUE(cache_.ReservedOverBudget(k99_, 1.0f));

    cache_.SetLimit(3 * kFrameBytes);
    EXPECT_FALSE(cache_.ClaimReservation(k99_, 1.0f));
    EXPECT_EQ(cache_.CommittedBytes(), kFrameBytes);
    // The committed bytes count against the second claim.
    EXPECT_TRUE(cache_.ClaimReservation(k98_, 1.0f));
    // The claimed one is gone; kept, it would be over the budget still.
    EXPECT_FALSE(cache_.ReservedOverBudget(k99_, 1.0f));
    EXPECT_TRUE(cache_.ReservedOverBudget(k98_, 1.0f));
    // Delivering the claimed frame takes its bytes off the committed count.
    PutFrame(cache_, "/shots/a.mov", 99);
    EXPECT_EQ(cache_.CommittedBytes(), 0u);
}

TEST_F(ReservationTest, MovingThePlayheadMakesEveryReservationStale) {
    EXPECT_TRUE(cache_.IsRankedClip("/shots/a.mov"));
    cache_.SetPlaybackContext("/shots/a.mov", kPlaylist, &kPlaylistId, 1, 100, 0);
    EXPECT_FALSE(cache_.ReservedOverBudget(k99_, 1.0f));
    EXPECT_FALSE(cache_.IsRankedClip("/shots/a.mov"));
    EXPECT_FALSE(cache_.ClaimReservation(k99_, 1.0f));
}

TEST_F(RamCacheTest, TheReservationMapIsEmptiedBeforeIts8193rdEntry) {
    RAMCache cache(kFrameBytes, nullptr);
    cache.SetPlaybackContext("/shots/a.mov", kPlaylist, &kPlaylistId, 0, 100000, 0);
    PutFrame(cache, "/shots/a.mov", 0);
    for (int32_t f = 1; f <= 8192; ++f) PutFrame(cache, "/shots/a.mov", f);
    // With the one frame held, every refused frame stays over the budget while it is kept.
    EXPECT_TRUE(cache.ReservedOverBudget(FrameID("/shots/a.mov", 1, 0), 1.0f));
    EXPECT_TRUE(cache.ReservedOverBudget(FrameID("/shots/a.mov", 8192, 0), 1.0f));
    PutFrame(cache, "/shots/a.mov", 8193);
    EXPECT_FALSE(cache.ReservedOverBudget(FrameID("/shots/a.mov", 1, 0), 1.0f));
    EXPECT_FALSE(cache.ReservedOverBudget(FrameID("/shots/a.mov", 8192, 0), 1.0f));
    EXPECT_TRUE(cache.ReservedOverBudget(FrameID("/shots/a.mov", 8193, 0), 1.0f));
}

TEST_F(RamCacheTest, AliasesServeTheTargetsFrames) {
    RAMCache cache(1'000'000, nullptr);
    for (int32_t f = 0; f < 3; ++f) PutFrame(cache, "/rows/a.mov", f);
    const int32_t generation = RAMCacheProbe::ContextGeneration(cache);
    cache.SetAlias("/track_b/a.mov", "/rows/a.mov");
    EXPECT_EQ(RAMCacheProbe::ContextGeneration(cache), generation + 1);
    cache.SetAlias("/track_b/a.mov", "/rows/a.mov");  // no change, no new generation
    EXPECT_EQ(RAMCacheProbe::ContextGeneration(cache), generation + 1);

    const FrameID through_alias("/track_b/a.mov", 1, 0);
    EXPECT_TRUE(cache.HasFrameAtScale(through_alias, 1.0f));
    EXPECT_NE(cache.Get(through_alias), nullptr);
    EXPECT_EQ(cache.CountFramesSharedThroughAlias("/track_b/a.mov", 0), 3);
    EXPECT_EQ(cache.FrameCountsByClip(0).at("/track_b/a.mov"), 3);
    EXPECT_EQ(cache.BytesOfClip("/track_b/a.mov"), 0u);  // bytes are counted once, under the target

    cache.SetAlias("/track_b/a.mov", "/track_b/a.mov");  // an alias to itself removes it
    EXPECT_FALSE(cache.AliasTarget("/track_b/a.mov").has_value());
    EXPECT_FALSE(cache.HasFrameAtScale(through_alias, 1.0f));
    EXPECT_EQ(cache.CountFramesSharedThroughAlias("/track_b/a.mov", 0), 0);
}

TEST(FrameKeyInternTest, PathsGetConsecutiveIdsThatNeverChange) {
    const CompactFrameKey first = InternFrameKey(FrameID("/intern/first-unique.mov", 4, 1));
    const CompactFrameKey second = InternFrameKey(FrameID("/intern/second-unique.mov", 0, 0));
    EXPECT_EQ(second.path_id, first.path_id + 1);
    const CompactFrameKey again = InternFrameKey(FrameID("/intern/first-unique.mov", 9, 2));
    EXPECT_EQ(again.path_id, first.path_id);
    EXPECT_EQ(again.frame, 9);
    EXPECT_EQ(again.layer, 2);
}

}  // namespace ram_cache_reservations_test
