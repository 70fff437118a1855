/*
 * Exercises the pool that recycles pixel buffers: which idle buffer answers a request, which
 * returned buffers are kept, and what is freed once the keep limit is passed. Buffers go in
 * through GiveBack and come out through AcquireBuffer, TakeBuffer or DrainInto, while HeldBytes
 * shows what is idle in between. A returned buffer must have no other holder, so the tests move it
 * in or pass a temporary.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "media/cache/memory_pool.h"

namespace {

// A buffer of this capacity and size, nobody else holding it.
PixelBuffer BufferOf(size_t capacity, size_t size) {
    // Reserving first means the resize stays within the capacity and does not reallocate; `size`
    // must not exceed `capacity`.
    auto buffer = std::make_shared<std::vector<uint8_t>>();
    buffer->reserve(capacity);
    buffer->resize(size);
    return buffer;
}

}  // namespace

// For a request of 100, a capacity of 150 is just allowed, 151 is too large and 99 too small. Of
// 140 and 120 the smaller is taken, although it was given back later.
TEST(MemoryPoolTest, TakesTheSmallestBufferWithinOneAndAHalfTimesTheRequest) {
    const struct {
        std::vector<size_t> pooled;
        size_t request;
        size_t taken;  // 0 = none
    } cases[] = {
        {{150}, 100, 150},
        {{151}, 100, 0},
        {{140, 120}, 100, 120},
        {{99}, 100, 0},
    };
    for (const auto& c : cases) {
        MemoryPool pool(1 << 20);
        for (size_t capacity : c.pooled) pool.GiveBack(BufferOf(capacity, capacity));
        PixelBuffer taken = pool.AcquireBuffer(c.request);
        EXPECT_EQ(taken ? taken->capacity() : 0, c.taken) << "request " << c.request;
    }
}

TEST(MemoryPoolTest, AGrownBufferKeepsALargerSize) {
    MemoryPool pool(1 << 20);
    pool.GiveBack(BufferOf(200, 180));
    PixelBuffer taken = pool.AcquireBuffer(150);
    ASSERT_NE(taken, nullptr);
    // The size stays at 180 for a request of 150, so a caller cannot read the requested length
    // from size().
    EXPECT_EQ(taken->size(), 180u);
    EXPECT_EQ(pool.HeldBytes(), 0u);
}

TEST(MemoryPoolTest, KeepsOnlyBuffersNobodyElseHoldsAndEachOnce) {
    MemoryPool pool(1 << 20);
    PixelBuffer queued = BufferOf(100, 100);
    PixelBuffer held_by_disk_queue = queued;
    pool.GiveBack(queued);
    EXPECT_EQ(pool.HeldBytes(), 0u);

    PixelBuffer twice = BufferOf(100, 100);
    // Read before the move, to show later that the very same buffer came back.
    std::vector<uint8_t>* address = twice.get();
    pool.GiveBack(std::move(twice));
    PixelBuffer again = pool.AcquireBuffer(100);
    ASSERT_EQ(again.get(), address);
    pool.GiveBack(again);  // still held by `again`: refused
    pool.GiveBack(std::move(again));
    EXPECT_EQ(pool.HeldBytes(), 100u);
}

TEST(MemoryPoolTest, FreesABufferLargerThanTheKeepLimitAndTrimsOldestFirst) {
    MemoryPool pool(300);
    pool.GiveBack(BufferOf(400, 400));
    EXPECT_EQ(pool.HeldBytes(), 0u);
    PixelBuffer oldest = BufferOf(200, 200);
    std::vector<uint8_t>* oldest_address = oldest.get();
    pool.GiveBack(std::move(oldest));
    pool.GiveBack(BufferOf(150, 150));
    // 200 + 150 exceeds the limit of 300, so the older 200 is freed and 150 remains.
    EXPECT_EQ(pool.HeldBytes(), 150u);
    PixelBuffer left = pool.AcquireBuffer(150);
    ASSERT_NE(left, nullptr);
    EXPECT_NE(left.get(), oldest_address);
}

TEST(MemoryPoolTest, DrainIntoHandsOverEveryIdleBuffer) {
    MemoryPool pool(1 << 20);
    pool.GiveBack(BufferOf(100, 100));
    pool.GiveBack(BufferOf(300, 300));
    std::vector<PixelBuffer> drained{BufferOf(10, 10)};
    pool.DrainInto(drained);
    // The vector already had one entry: draining appends and does not replace.
    EXPECT_EQ(drained.size(), 3u);
    EXPECT_EQ(pool.HeldBytes(), 0u);
    pool.GiveBack(BufferOf(100, 100));
    pool.Clear();
    EXPECT_EQ(pool.HeldBytes(), 0u);
    EXPECT_EQ(pool.AcquireBuffer(100), nullptr);
}

TEST(MemoryPoolTest, TakeBufferSwapsStorageWithoutCopying) {
    MemoryPool pool(1 << 20);
    pool.GiveBack(BufferOf(120, 120));
    std::vector<uint8_t> working(100, 7);
    const uint8_t* decoded = working.data();
    PixelBuffer taken = pool.TakeBuffer(working, true);
    EXPECT_EQ(taken->data(), decoded);
    EXPECT_EQ(working.capacity(), 120u);  // the recycled storage for the next picture
}
