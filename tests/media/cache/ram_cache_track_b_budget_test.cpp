// Track B's fill asks the cache before each frame: under the RAM soft limit
// (the smaller of the system cap and 0.85 of the limit) and within the bytes
// Smart RAM-Fit plans for B's clip.
#include <gtest/gtest.h>

#include <string>

#include "media/cache/ram_fit_state.h"
#include "media/cache/ram_fit_track_b.h"
#include "ram_cache_fixture.h"

using namespace ramcachetest;

namespace {

const std::string kB = "/shots/b.mov";

class TrackBFillBudgetTest : public RamCacheTest {
protected:
    void TearDown() override {
        PublishRamFitTrackBItem({});
        RamFitSystemCap().store(UINT64_MAX);
    }
    int32_t Budget(int64_t frames = 10) const { return cache_.TrackBFillBudget(kB, FrameID(kB).path, frames, 1.0f); }
    void Plan(uint64_t bytes, float scale = 1.0f) { PublishRamFitTrackBItem({kB, true, false, scale, bytes}); }

    RAMCache cache_{20 * kFrameBytes, nullptr};
};

TEST_F(TrackBFillBudgetTest, BStopsAtItsPlannedShare) {
    Plan(4 * kFrameBytes);  // ten frames planned in 4000 bytes: 400 a frame
    EXPECT_EQ(Budget(), 0);
    PutFrame(cache_, kB, 0);
    PutFrame(cache_, kB, 1);
    PutFrame(cache_, kB, 2);
    EXPECT_EQ(Budget(), 0) << "3000 held, one more of 400 still fits";
    PutFrame(cache_, kB, 3);
    EXPECT_EQ(Budget(), 2);
    // A plan at another scale, or none, is no share.
    Plan(4 * kFrameBytes, 0.5f);
    EXPECT_EQ(Budget(), 0);
    PublishRamFitTrackBItem({});
    EXPECT_EQ(Budget(), 0);
}

TEST_F(TrackBFillBudgetTest, TheSoftLimitComesFirst) {
    for (int32_t frame = 0; frame < 16; ++frame) PutFrame(cache_, "/shots/a.mov", frame);
    EXPECT_EQ(Budget(), 0) << "16000 of a 17000 soft limit, and B holds nothing to measure a frame by";
    PutFrame(cache_, kB, 0);
    EXPECT_EQ(Budget(), 1);
    Plan(kFrameBytes);  // B also holds its share: the limit is named
    EXPECT_EQ(Budget(), 1);
    // The system cap lowers the limit below 0.85 of the cache's.
    cache_.EraseClip(kB);
    RamFitSystemCap().store(16 * kFrameBytes);
    EXPECT_EQ(Budget(), 1);
}

}  // namespace
