/*
 * Checks a pool that keeps large byte buffers for reuse instead of freeing them. A buffer is
 * acquired, used and given back; until the next request it counts as idle and its bytes as held.
 * The figures read from the pool tell a reuse from a new allocation and show when idle buffers are
 * freed to respect the limit.
 */
#include "media/readers/picture_buffer_pool.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kMiB = 1048576;

TEST(PictureScratchPool, ABufferGivenBackIsHandedOutAgainWithItsStorage) {
    ScratchBufferPool pool;
    ScratchBuffer first = AcquireScratchBuffer(pool, kMiB);
    EXPECT_EQ(first.size(), kMiB);
    first[10] = 42;
    // Remembering the address proves that the same memory returns, not just a buffer of the same
    // size.
    const uint8_t* storage = first.data();
    GiveBackScratchBuffer(pool, std::move(first));

    ScratchBuffer again = AcquireScratchBuffer(pool, kMiB);
    EXPECT_EQ(again.data(), storage);
    EXPECT_EQ(again[10], 42) << "a reused buffer keeps its bytes; callers clear it themselves";
    const ScratchPoolFigures figures = ReadScratchPoolFigures(pool);
    EXPECT_EQ(figures.alloc_count, 1u);
    EXPECT_EQ(figures.reuse_count, 1u);
    // The buffer is out with the caller again, so the pool holds nothing.
    EXPECT_EQ(figures.held_bytes, 0u);
}

TEST(PictureScratchPool, BestFitTakesNoBufferMoreThanHalfAgainTooLarge) {
    ScratchBufferPool pool;
    GiveBackScratchBuffer(pool, ScratchBuffer(2 * kMiB));
    ScratchBuffer small = AcquireScratchBuffer(pool, kMiB);
    EXPECT_EQ(ReadScratchPoolFigures(pool).reuse_count, 0u) << "2 MiB is more than 1.5 x 1 MiB";
    EXPECT_EQ(ReadScratchPoolFigures(pool).idle_buffers, 1u);

    // 2 MiB is within 1.5 x 1.5 = 2.25 MiB, so the idle buffer is taken now and its size cut to
    // the 1.5 MiB asked for.
    ScratchBuffer fitting = AcquireScratchBuffer(pool, 3 * kMiB / 2);
    EXPECT_EQ(ReadScratchPoolFigures(pool).reuse_count, 1u);
    EXPECT_EQ(fitting.size(), 3 * kMiB / 2);
    EXPECT_EQ(ReadScratchPoolFigures(pool).idle_buffers, 0u);
}

TEST(PictureScratchPool, TheSmallestFittingBufferIsChosen) {
    ScratchBufferPool pool;
    // All three would fit the request. The smallest is given back second, so taking the first or
    // the last would fail.
    GiveBackScratchBuffer(pool, ScratchBuffer(kMiB + kMiB / 4));
    GiveBackScratchBuffer(pool, ScratchBuffer(kMiB));
    GiveBackScratchBuffer(pool, ScratchBuffer(kMiB + kMiB / 8));
    ScratchBuffer taken = AcquireScratchBuffer(pool, kMiB);
    EXPECT_EQ(taken.capacity(), kMiB);
}

TEST(PictureScratchPool, SmallBuffersBypassThePool) {
    ScratchBufferPool pool;
    // 100 KiB is too small to be kept, and the small request below is not counted as a pool
    // allocation either.
    GiveBackScratchBuffer(pool, ScratchBuffer(100 * 1024));
    EXPECT_EQ(ReadScratchPoolFigures(pool).idle_buffers, 0u);
    ScratchBuffer small = AcquireScratchBuffer(pool, 1000);
    EXPECT_EQ(small, ScratchBuffer(1000)) << "fresh and zeroed";
    EXPECT_EQ(ReadScratchPoolFigures(pool).alloc_count, 0u);
}

TEST(PictureScratchPool, OldestBuffersAreFreedWhenTheLimitIsPassed) {
    ScratchBufferPool pool(4 * kMiB);
    GiveBackScratchBuffer(pool, ScratchBuffer(2 * kMiB));
    GiveBackScratchBuffer(pool, ScratchBuffer(kMiB));
    GiveBackScratchBuffer(pool, ScratchBuffer(3 * kMiB));  // 6 MiB held: the oldest goes
    ScratchPoolFigures figures = ReadScratchPoolFigures(pool);
    EXPECT_EQ(figures.held_bytes, 4 * kMiB);
    EXPECT_EQ(figures.idle_buffers, 2u);

    GiveBackScratchBuffer(pool, ScratchBuffer(5 * kMiB));  // beyond the limit: stays with the caller
    figures = ReadScratchPoolFigures(pool);
    EXPECT_EQ(figures.held_bytes, 4 * kMiB);
    // 4 MiB held plus 4 MiB makes 8; freeing the 1 MiB buffer leaves 7, and freeing the 3 MiB one
    // brings it to the limit.
    GiveBackScratchBuffer(pool, ScratchBuffer(4 * kMiB));  // both older go; the one given back stays
    figures = ReadScratchPoolFigures(pool);
    EXPECT_EQ(figures.held_bytes, 4 * kMiB);
    EXPECT_EQ(figures.idle_buffers, 1u);
}

TEST(PictureScratchPool, APooledBufferGoesBackWhenItsHolderEnds) {
    ScratchBufferPool pool;
    {
        PooledBuffer held(pool, kMiB);
        EXPECT_EQ(held.Size(), kMiB);
        // Moving passes on the duty to give the buffer back, so the emptied holder must do nothing
        // when it ends.
        PooledBuffer moved = std::move(held);
        EXPECT_EQ(moved.Size(), kMiB);
    }
    const ScratchPoolFigures figures = ReadScratchPoolFigures(pool);
    EXPECT_EQ(figures.idle_buffers, 1u) << "given back once, by the holder that had it last";
    EXPECT_EQ(figures.held_bytes, kMiB);
}

}  // namespace
