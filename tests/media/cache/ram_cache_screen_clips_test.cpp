/*
 * Covers how the cache changes a screen clip from one picture scale to another without showing a
 * gap. Frames at a new target scale are staged beside the current ones, and Get keeps serving the
 * old scale until a switch promotes the staged frames. SetPlayState sets the play flag and the
 * target scales for tracks A and B, PutFrame delivers frames, and either call can trigger the
 * switch. Staged frames count towards the used bytes, which the tests compare with the frames they
 * expect to be held.
 */
#include <gtest/gtest.h>

#include "ram_cache_fixture.h"
#include "tests/media/cache/ram_cache_probe.h"

using namespace ramcachetest;

namespace ram_cache_screen_clips_test {

const std::vector<std::string> kPlaylist = {"/shots/a.mov", "/shots/b.mov"};
const int kPlaylistId = 0;
constexpr uint64_t kHalfBytes = 250;

// Track A plays a.mov from frame 10 with frames 10..30 held at full scale.
class ScaleSwitchTest : public RamCacheTest {
protected:
    // The context and the target scale come before the puts, so these 21 frames settle the slot's
    // current scale at 1 rather than being staged.
    void SetUp() override {
        cache_.SetPlaybackContext("/shots/a.mov", kPlaylist, &kPlaylistId, 10, 100, 0);
        cache_.SetPlayState(true, 1.0f, 0.0f);
        for (int32_t f = 10; f <= 30; ++f) PutFrame(cache_, "/shots/a.mov", f, 1.0f);
        ASSERT_FLOAT_EQ(RAMCacheProbe::CurrentScaleOf(cache_, ScreenSlot::A), 1.0f);
    }

    // Returns 0 when Get gives nothing. That covers a frame withheld during playback as well as
    // one not held, so 0 does not mean that its bytes are gone.
    float ScaleHeld(int32_t frame) {
        FrameDataPtr held = cache_.Get(FrameID("/shots/a.mov", frame, 0));
        return held ? held->scale : 0.0f;
    }

    RAMCache cache_{1'000'000, nullptr};
};

TEST_F(ScaleSwitchTest, NewScaleFramesWaitUntilTheyCoverTheFramesAhead) {
    cache_.SetPlayState(true, 0.5f, 0.0f);
    // Eleven frames, 10 to 20, are one short of the switch. Get still serves the full-scale
    // frames, while HasFrameAtScale already finds the staged ones, and both sets are counted.
    for (int32_t f = 10; f <= 20; ++f) PutFrame(cache_, "/shots/a.mov", f, 0.5f, kHalfBytes);
    EXPECT_FLOAT_EQ(ScaleHeld(10), 1.0f);
    EXPECT_FLOAT_EQ(RAMCacheProbe::CurrentScaleOf(cache_, ScreenSlot::A), 1.0f);
    EXPECT_TRUE(cache_.HasFrameAtScale(FrameID("/shots/a.mov", 15, 0), 0.5f));
    EXPECT_EQ(cache_.UsedBytes(), 21 * kFrameBytes + 11 * kHalfBytes);

    const uint64_t switches = cache_.SwitchCount(ScreenSlot::A);
    PutFrame(cache_, "/shots/a.mov", 21, 0.5f, kHalfBytes);  // the 12th frame ahead: switch
    EXPECT_FLOAT_EQ(RAMCacheProbe::CurrentScaleOf(cache_, ScreenSlot::A), 0.5f);
    EXPECT_EQ(cache_.SwitchCount(ScreenSlot::A), switches + 1);
    for (int32_t f = 10; f <= 21; ++f) EXPECT_FLOAT_EQ(ScaleHeld(f), 0.5f) << f;
    EXPECT_EQ(ScaleHeld(22), 0.0f);  // old tier, withheld while playing
    // Frames 10 to 21 replaced their full-scale versions, leaving 21 - 12 = 9 old ones. Those are
    // withheld from Get but still take up budget.
    EXPECT_EQ(cache_.UsedBytes(), 9 * kFrameBytes + 12 * kHalfBytes);
    EXPECT_EQ(cache_.UsedBytes(), SumOfBreakdown(cache_));
}

TEST_F(ScaleSwitchTest, TheStoredScaleIsThatOfMostHeldFramesNotOfTheStagedOnes) {
    // Taken from a FrameID so that the look-up uses the path as the frame keys hold it.
    const std::string path = FrameID("/shots/a.mov", 0, 0).path;
    cache_.SetPlayState(true, 0.5f, 0.0f);
    for (int32_t f = 10; f <= 20; ++f) PutFrame(cache_, "/shots/a.mov", f, 0.5f, kHalfBytes);
    // Eleven staged frames do not count here; only the 21 held at full scale do.
    EXPECT_FLOAT_EQ(cache_.StoredScaleOf(path, 0), 1.0f);
    PutFrame(cache_, "/shots/a.mov", 21, 0.5f, kHalfBytes);  // promoted: 12 at 0.5 against 9 at 1
    EXPECT_FLOAT_EQ(cache_.StoredScaleOf(path, 0), 0.5f);
    EXPECT_FLOAT_EQ(cache_.StoredScaleOf(path, 1), 0.0f);
    EXPECT_FLOAT_EQ(cache_.StoredScaleOf(FrameID("/shots/b.mov", 0, 0).path, 0), 0.0f);
}

TEST_F(ScaleSwitchTest, AFrameOfAThirdScaleFollowsTheTarget) {
    cache_.SetPlayState(true, 0.5f, 0.0f);
    PutFrame(cache_, "/shots/a.mov", 12, 0.5f, kHalfBytes);
    PutFrame(cache_, "/shots/a.mov", 13, 0.25f, 60);  // not the target: dropped
    EXPECT_TRUE(cache_.HasFrameAtScale(FrameID("/shots/a.mov", 12, 0), 0.5f));
    EXPECT_FALSE(cache_.HasFrameAtScale(FrameID("/shots/a.mov", 13, 0), 0.25f));

    cache_.SetPlayState(true, 0.25f, 0.0f);
    PutFrame(cache_, "/shots/a.mov", 13, 0.25f, 60);  // the target now: the 0.5 staging goes
    EXPECT_FALSE(cache_.HasFrameAtScale(FrameID("/shots/a.mov", 12, 0), 0.5f));
    EXPECT_TRUE(cache_.HasFrameAtScale(FrameID("/shots/a.mov", 13, 0), 0.25f));
    // Staging holds one scale at a time, so the 250 bytes of the 0.5 frame are gone and only the
    // 60 of the new one are added.
    EXPECT_EQ(cache_.UsedBytes(), 21 * kFrameBytes + 60);
}

TEST_F(ScaleSwitchTest, GoingBackToTheCurrentScaleDropsTheStaging) {
    cache_.SetPlayState(true, 0.5f, 0.0f);
    PutFrame(cache_, "/shots/a.mov", 12, 0.5f, kHalfBytes);
    // The staged frame is dropped by this call itself; no further put is needed.
    cache_.SetPlayState(true, 1.0f, 0.0f);
    EXPECT_FALSE(cache_.HasFrameAtScale(FrameID("/shots/a.mov", 12, 0), 0.5f));
    EXPECT_EQ(cache_.UsedBytes(), 21 * kFrameBytes);
    EXPECT_FLOAT_EQ(RAMCacheProbe::CurrentScaleOf(cache_, ScreenSlot::A), 1.0f);
}

TEST_F(ScaleSwitchTest, PausingSwitchesAsSoonAsThePlayheadFrameIsStaged) {
    cache_.SetPlayState(true, 0.5f, 0.0f);
    PutFrame(cache_, "/shots/a.mov", 10, 0.5f, kHalfBytes);
    EXPECT_FLOAT_EQ(RAMCacheProbe::CurrentScaleOf(cache_, ScreenSlot::A), 1.0f);
    // One staged frame was too few during playback. Paused, only the playhead frame 10 matters, so
    // this call switches without waiting for another put.
    cache_.SetPlayState(false, 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(RAMCacheProbe::CurrentScaleOf(cache_, ScreenSlot::A), 0.5f);
    EXPECT_FLOAT_EQ(ScaleHeld(10), 0.5f);
    EXPECT_FLOAT_EQ(ScaleHeld(11), 1.0f);  // paused: the old tier is shown again
}

TEST_F(RamCacheTest, ChangingTrackBsClipPromotesItsStagingAndTakesTheHeldScale) {
    RAMCache cache(1'000'000, nullptr);
    cache.SetPlaybackContext("/shots/a.mov", kPlaylist, &kPlaylistId, 0, 100, 0);
    cache.SetTrackBClip("/shots/b.mov", 0, 5, 100);
    cache.SetPlayState(true, 1.0f, 1.0f);
    for (int32_t f = 5; f < 8; ++f) PutFrame(cache, "/shots/b.mov", f, 1.0f);
    cache.SetPlayState(true, 1.0f, 0.5f);
    PutFrame(cache, "/shots/b.mov", 5, 0.5f, kHalfBytes);
    // c.mov is on neither track yet, so its frames are held side by side at different scales
    // instead of being staged or dropped.
    PutFrame(cache, "/shots/c.mov", 1, 0.25f, 60);
    PutFrame(cache, "/shots/c.mov", 2, 0.5f, kHalfBytes);
    PutFrame(cache, "/shots/c.mov", 3, 0.5f, kHalfBytes);
    ASSERT_FLOAT_EQ(RAMCacheProbe::CurrentScaleOf(cache, ScreenSlot::B), 1.0f);

    // Playhead 9 has no held frame to go by, so the slot takes the scale most of c.mov's frames
    // have: two at 0.5 against one at 0.25.
    cache.SetTrackBClip("/shots/c.mov", 0, 9, 100);
    // b's staged frame is in the map now, and c's scale is its most common one.
    EXPECT_TRUE(cache.HasFrameAtScale(FrameID("/shots/b.mov", 5, 0), 0.5f));
    EXPECT_FLOAT_EQ(RAMCacheProbe::CurrentScaleOf(cache, ScreenSlot::B), 0.5f);
    cache.SetTrackBClip("/shots/c.mov", 0, 1, 100);
    cache.SetTrackBClip("/shots/b.mov", 0, 6, 100);
    EXPECT_FLOAT_EQ(RAMCacheProbe::CurrentScaleOf(cache, ScreenSlot::B), 1.0f);  // the frame on screen decides
    EXPECT_EQ(cache.UsedBytes(), SumOfBreakdown(cache));
}

// On a tie the scale met first wins. Nearly equal scales form one group: 0.25 and 0.255 make two
// against one each for 1 and 0.5, and the group's first member is returned. An empty list gives 0.
TEST(MostCommonScaleTest, TheFirstLargestGroupWins) {
    EXPECT_FLOAT_EQ(MostCommonScale({0.5f, 0.5f, 1.0f, 1.0f}), 0.5f);
    EXPECT_FLOAT_EQ(MostCommonScale({1.0f, 0.25f, 0.255f, 0.5f}), 0.25f);
    EXPECT_FLOAT_EQ(MostCommonScale({}), 0.0f);
}

}  // namespace ram_cache_screen_clips_test
