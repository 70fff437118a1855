#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "media/cache/give_back_queue.h"
#include "platform/threads.h"
#include "ram_cache_fixture.h"
#include "tests/support/thread_name.h"
#include "tests/media/cache/ram_cache_probe.h"

using namespace ramcachetest;

namespace ram_cache_give_back_test {

const std::vector<std::string> kPlaylist = {"/shots/a.mov"};
const int kPlaylistId = 0;
// The worker's name as the system keeps it (15 characters).
const std::string kWorkerName = std::string("qj-cache-give-back").substr(0, kThreadNameLimit);

// A gate the test opens; a buffer whose deleter waits at it shows which
// thread frees it and what is accounted while it is being freed.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool reached = false;
    std::string freeing_thread;

    void Open() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
    bool WaitReached() {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), [this] { return reached; });
    }
};

PixelBuffer GatedBuffer(Gate& gate, size_t bytes) {
    return PixelBuffer(new std::vector<uint8_t>(bytes), [&gate](std::vector<uint8_t>* buffer) {
        std::unique_lock<std::mutex> lock(gate.mutex);
        gate.reached = true;
        gate.freeing_thread = CurrentThreadName();
        gate.changed.notify_all();
        gate.changed.wait_for(lock, std::chrono::seconds(5), [&gate] { return gate.open; });
        delete buffer;
    });
}

template <typename Condition>
bool WaitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(GiveBackQueueTest, FreesOnItsOwnThreadAndAccountsWhatItStillHolds) {
    Gate gate;
    std::atomic<uint64_t> done{0};
    GiveBackQueue queue;
    PixelBuffer shared = std::make_shared<std::vector<uint8_t>>(300);
    PixelBuffer also_held = shared;  // someone else holds it: it frees nothing
    std::vector<PixelBuffer> buffers;
    buffers.push_back(GatedBuffer(gate, 100));
    buffers.push_back(std::make_shared<std::vector<uint8_t>>(200));
    buffers.push_back(std::move(shared));
    queue.Enqueue(std::move(buffers), &done);
    ASSERT_TRUE(gate.WaitReached());
    EXPECT_EQ(gate.freeing_thread, kWorkerName);
    // The first buffer is being freed; the second is still held for the worker.
    EXPECT_EQ(queue.ExtraHeldBytes(), 200u);
    EXPECT_EQ(done.load(), 0u);
    gate.Open();
    ASSERT_TRUE(WaitFor([&] { return done.load() == 1; }));
    EXPECT_EQ(queue.ExtraHeldBytes(), 0u);
    EXPECT_EQ(also_held.use_count(), 1);

    queue.Stop();
    std::vector<PixelBuffer> late;
    late.push_back(std::make_shared<std::vector<uint8_t>>(10));
    queue.Enqueue(std::move(late), &done);  // after Stop: freed at once
    EXPECT_EQ(done.load(), 2u);
}

TEST_F(RamCacheTest, AGiveBackRequestIsServedAndFreedOffTheCacheMutex) {
    MemoryPool pool(1u << 30);
    pool.GiveBack(std::make_shared<std::vector<uint8_t>>(5000));  // an idle pooled buffer
    RAMCache cache(10 * kFrameBytes, &pool);
    cache.SetPlaybackContext("/shots/a.mov", kPlaylist, &kPlaylistId, 0, 100, 0);
    Gate gate;
    // Frame 9 ranks worst, so the request takes it first.
    const FrameID gated("/shots/a.mov", 60, 0);
    FrameDataPtr gated_frame = MakeFrame(gated);
    gated_frame->pixels = GatedBuffer(gate, kFrameBytes);
    cache.Put(gated, std::move(gated_frame));
    for (int32_t f = 0; f < 9; ++f) PutFrame(cache, "/shots/a.mov", f);
    ASSERT_EQ(cache.UsedBytes(), 10 * kFrameBytes);

    const uint64_t generation = cache.GiveBackGeneration();
    cache.AddGiveBackRequest(2 * kFrameBytes + 1);
    cache.SetLimit(10 * kFrameBytes);
    // Three frames cover the request; the limit itself did not move.
    EXPECT_EQ(cache.UsedBytes(), 7 * kFrameBytes);
    EXPECT_EQ(cache.GiveBackRequest(), 0u);
    EXPECT_EQ(pool.HeldBytes(), 0u);  // idle buffers went to the worker too
    ASSERT_TRUE(gate.WaitReached());
    EXPECT_EQ(gate.freeing_thread, kWorkerName);
    // The worker is freeing while the cache answers: its mutex is not held.
    EXPECT_EQ(cache.UsedBytes(), 7 * kFrameBytes);
    PutFrame(cache, "/shots/a.mov", 9);
    EXPECT_EQ(cache.GiveBackGeneration(), generation);
    EXPECT_GT(cache.ExtraHeldBytes(), 0u);
    gate.Open();
    ASSERT_TRUE(WaitFor([&] { return cache.GiveBackGeneration() == generation + 1; }));
    EXPECT_EQ(cache.ExtraHeldBytes(), 0u);
    EXPECT_EQ(cache.UsedBytes(), SumOfBreakdown(cache));
}

TEST_F(RamCacheTest, AGiveBackDropsStagedFramesOnlyWhileStillShort) {
    RAMCache cache(100 * kFrameBytes, nullptr);
    cache.SetPlaybackContext("/shots/a.mov", kPlaylist, &kPlaylistId, 0, 100, 0);
    cache.SetPlayState(true, 1.0f, 0.0f);
    for (int32_t f = 0; f < 4; ++f) PutFrame(cache, "/shots/a.mov", f, 1.0f);
    cache.SetPlayState(true, 0.5f, 0.0f);
    PutFrame(cache, "/shots/a.mov", 50, 0.5f, 400);  // staged: the playhead still shows 1.0 frames
    PutFrame(cache, "/shots/a.mov", 51, 0.5f, 400);
    ASSERT_EQ(RAMCacheProbe::ScreenClipBytes(cache), 4 * kFrameBytes + 800);

    cache.AddGiveBackRequest(2 * kFrameBytes);
    cache.SetLimit(100 * kFrameBytes);
    EXPECT_EQ(cache.UsedBytes(), 2 * kFrameBytes + 800);
    EXPECT_TRUE(cache.HasFrameAtScale(FrameID("/shots/a.mov", 50, 0), 0.5f));

    cache.AddGiveBackRequest(10 * kFrameBytes);
    cache.SetLimit(100 * kFrameBytes);
    EXPECT_EQ(cache.UsedBytes(), 0u);
    EXPECT_FALSE(cache.HasFrameAtScale(FrameID("/shots/a.mov", 50, 0), 0.5f));
}

TEST_F(RamCacheTest, LoweringTheLimitEvictsAndHandsTheMemoryToTheWorker) {
    MemoryPool pool(1u << 30);
    RAMCache cache(10 * kFrameBytes, &pool);
    cache.SetPlaybackContext("/shots/a.mov", kPlaylist, &kPlaylistId, 0, 100, 0);
    for (int32_t f = 0; f < 10; ++f) PutFrame(cache, "/shots/a.mov", f);
    cache.SetLimit(4 * kFrameBytes);
    EXPECT_EQ(cache.UsedBytes(), 4 * kFrameBytes);
    for (int32_t f = 0; f < 4; ++f) EXPECT_TRUE(cache.HasFrameAtScale(FrameID("/shots/a.mov", f, 0), 1.0f)) << f;
    // Evicted buffers bypass the pool while the limit falls.
    EXPECT_EQ(pool.HeldBytes(), 0u);
    ASSERT_TRUE(WaitFor([&] { return cache.IsGiveBackIdle(); }));
    EXPECT_EQ(cache.ExtraHeldBytes(), 0u);
}

TEST_F(RamCacheTest, ShedOldTierFramesDropsOnlyWhatTheCacheIsOver) {
    RAMCache cache(10 * kFrameBytes, nullptr);
    cache.SetPlaybackContext("/shots/a.mov", kPlaylist, &kPlaylistId, 0, 100, 0);
    for (int32_t f = 0; f < 6; ++f) PutFrame(cache, "/shots/b.mov", f, 1.0f);
    for (int32_t f = 6; f < 8; ++f) PutFrame(cache, "/shots/b.mov", f, 0.5f);
    OldTierCounters& counters = OldTierFrameCounters();
    const uint64_t kept = counters.kept_frames.load();
    const uint64_t dropped = counters.dropped_frames.load();

    EXPECT_EQ(cache.ShedOldTierFrames("/shots/b.mov", 0.5f, 0, 8, false), 0);
    EXPECT_EQ(counters.kept_frames.load(), kept + 6);

    // The shortage holds the cache at 5.5 frames: 2.5 frames over.
    cache.SetShortageCap(5 * kFrameBytes + kFrameBytes / 2);
    EXPECT_EQ(cache.ShedOldTierFrames("/shots/b.mov", 0.5f, 0, 8, false), 3);
    EXPECT_EQ(counters.dropped_frames.load(), dropped + 3);
    // Furthest ahead of the playhead first: 5, 4, 3; the kept-scale frames stay.
    for (int32_t f : {0, 1, 2, 6, 7})
        EXPECT_TRUE(cache.HasFrameAtScale(FrameID("/shots/b.mov", f, 0), f < 6 ? 1.0f : 0.5f)) << f;
    EXPECT_EQ(cache.UsedBytes(), 5 * kFrameBytes);
}

}  // namespace ram_cache_give_back_test
