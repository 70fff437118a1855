#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

#include "ram_cache_fixture.h"
#include "tests/media/cache/ram_cache_probe.h"

using namespace ramcachetest;

namespace ram_cache_stress_test {

const std::vector<std::string> kPlaylist = {"/stress/a.mov", "/stress/b.mov", "/stress/c.mov"};
const int kPlaylistId = 0;
constexpr int32_t kThreads = 8;
constexpr int32_t kRounds = 10;
constexpr int32_t kOperationsPerRound = 300;
constexpr uint64_t kLargestFrame = 4000;

// One worker's round: puts from the pool's buffers, look-ups, claims and,
// now and then, an erase, against the clips of the playlist and one more.
void RunRound(RAMCache& cache, MemoryPool& pool, uint32_t seed) {
    std::mt19937 random(seed);
    const std::string clips[] = {"/stress/a.mov", "/stress/b.mov", "/stress/c.mov", "/stress/gone.mov"};
    for (int32_t i = 0; i < kOperationsPerRound; ++i) {
        const std::string& clip = clips[random() % 4];
        const int32_t frame = static_cast<int32_t>(random() % 120);
        const float scale = random() % 5 == 0 ? 0.5f : 1.0f;
        const FrameID key(clip, frame, static_cast<int32_t>(random() % 8 == 0));
        switch (random() % 8) {
            case 0:
            case 1:
            case 2: {
                const uint64_t bytes = 500 + random() % (kLargestFrame - 500);
                FrameDataPtr data = MakeFrameData();
                data->id = key;
                data->state = kFrameStateReady;
                data->scale = scale;
                data->pixels = pool.Allocate(bytes);
                data->byte_size = static_cast<int64_t>(bytes);
                data->placeholder = random() % 50 == 0;
                cache.Put(key, std::move(data));
                break;
            }
            case 3:
                if (FrameDataPtr held = cache.Get(key)) EXPECT_EQ(held->id.frame, frame);
                break;
            case 4:
                cache.HasFrameAtScale(key, scale);
                cache.ReservedOverBudget(key, scale);
                break;
            case 5:
                if (!cache.ClaimReservation(key, scale)) {
                    // A claimed frame is delivered (here as a placeholder) so its bytes are uncommitted.
                    FrameDataPtr data = MakeFrameData();
                    data->id = key;
                    data->scale = scale;
                    data->placeholder = true;
                    data->byte_size = 4;
                    cache.Put(key, std::move(data));
                }
                break;
            case 6:
                cache.CachedFrameList(clip, 0);
                RAMCacheProbe::ScreenClipBytes(cache);
                break;
            default:
                if (random() % 40 == 0) cache.EraseClip(clip);
                cache.AllFramesReady(key.path, 0, &frame, 1);
                break;
        }
    }
}

// Many threads put, find and evict under a small budget while the main
// thread moves the playhead, the limit and the shortage cap; between rounds
// the cache is within its limit (plus the one frame an empty cache may take)
// and its byte count equals the sum of what it holds.
TEST_F(RamCacheTest, ManyThreadsStayWithinTheBudgetAndKeepTheByteCount) {
    MemoryPool pool(64 * kLargestFrame);
    RAMCache cache(40 * kLargestFrame, &pool);
    std::mt19937 random(11);
    for (int32_t round = 0; round < kRounds; ++round) {
        std::vector<std::thread> workers;
        for (int32_t t = 0; t < kThreads; ++t) {
            workers.emplace_back(RunRound, std::ref(cache), std::ref(pool), static_cast<uint32_t>(round * 100 + t));
        }
        for (int32_t step = 0; step < 50; ++step) {
            const int32_t playhead = static_cast<int32_t>(random() % 120);
            cache.SetPlaybackContext("/stress/a.mov", kPlaylist, &kPlaylistId, playhead, 120, 0);
            cache.SetTrackBClip(step % 2 ? "/stress/b.mov" : "", 0, playhead, 120);
            cache.SetPlayState(step % 3 != 0, step % 4 ? 1.0f : 0.5f, 1.0f);
            cache.SetReverse(step % 5 == 0);
            cache.SetLimit((10 + random() % 40) * kLargestFrame);
            if (step % 7 == 0) cache.AddGiveBackRequest(5 * kLargestFrame);
            if (step % 11 == 0) cache.SetShortageCap(step % 22 ? 20 * kLargestFrame : kNoByteCap);
            std::this_thread::yield();
        }
        for (std::thread& worker : workers) worker.join();

        cache.SetLimit(cache.Limit());  // applies a shortage cap set during the round
        const uint64_t used = cache.UsedBytes();
        ASSERT_LE(used, cache.EffectiveLimit() + kLargestFrame) << "round " << round;
        ASSERT_EQ(used, SumOfBreakdown(cache)) << "round " << round;
    }
    cache.SetShortageCap(kNoByteCap);
}

}  // namespace ram_cache_stress_test
