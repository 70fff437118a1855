// Closing the player never waits for frames still queued for the disk.
#include <filesystem>

#include <gtest/gtest.h>

#include "media/cache/disk_cache.h"
#include "tests/media/cache/disk_cache_fixture.h"

namespace {

// The fixture base is built before the test body runs, so XDG_CACHE_HOME already points into the
// temp folder when the body creates its DiskCache, and that cache is gone before the folder is.
class DiskCacheClose : public testing::Test, protected disktest::DiskCacheFixture {};

TEST_F(DiskCacheClose, ClosingDropsTheQueueInsteadOfWritingIt) {
    DiskCache cache{disktest::PlentyOfRoom};
    // 128 frames of 2048 x 1024 x 4 bytes come to 1 GiB, so a 4 GiB cap keeps the queue from
    // refusing frames, which would upset the counts below.
    cache.SetQueueCap(uint64_t{4} << 30);
    // Many 8 MiB frames sharing one buffer: far more than the writer can
    // write between the queueing and the close.
    constexpr uint64_t kFrames = 128;
    const FrameDataPtr frame = MakeFrame(FrameID("/shots/a.mov", 0, 0), 2048, 1024, 1);
    for (uint64_t i = 0; i < kFrames; ++i) cache.QueueSpill(FrameID("/shots/a.mov", static_cast<int32_t>(i), 0), frame);

    const DiskCacheStopResult stop = CloseDiskCacheWithoutDraining(cache);
    EXPECT_EQ(stop.written_during_drain, 0u);
    EXPECT_GT(stop.dropped, 0u);
    // A bound rather than an equality, which leaves room for a frame that ends up in neither
    // count.
    EXPECT_LE(stop.dropped + cache.WrittenCount(), kFrames);
    EXPECT_EQ(cache.QueuedBytes(), 0u);
    EXPECT_EQ(frame.use_count(), 1) << "the dropped frames' pixels were let go";

    cache.QueueSpill(FrameID("/shots/a.mov", 999, 0), frame);
    EXPECT_EQ(cache.QueuedBytes(), 0u) << "nothing is queued after the close";
    const DiskCacheStopResult again = cache.StopWriter(2000.0);
    EXPECT_EQ(again.written_during_drain + again.dropped, 0u);
}

TEST_F(DiskCacheClose, ADrainBudgetWritesWhatIsQueued) {
    DiskCache cache{disktest::PlentyOfRoom};
    const FrameDataPtr frame = MakeFrame(FrameID("/shots/a.mov", 0, 0), 4, 2, 1);
    for (int32_t i = 0; i < 3; ++i) cache.QueueSpill(FrameID("/shots/a.mov", i, 0), frame);
    // With a budget the same call drains instead: three small frames under three frame numbers
    // must end as three files.
    const DiskCacheStopResult stop = cache.StopWriter(60000.0);
    EXPECT_EQ(stop.dropped, 0u);
    EXPECT_EQ(cache.WrittenCount(), 3u);
    EXPECT_EQ(StoreNames().size(), 3u);
}

}  // namespace
