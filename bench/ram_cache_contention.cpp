// Contention on the RAM frame cache's one mutex: Put (with an eviction for
// almost every frame, under a small budget) and look-ups of held frames, with
// 1, 4 and 8 threads sharing one cache. items_per_second is operations per
// second over all threads.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/cache/memory_pool.h"
#include "media/cache/ram_cache.h"

namespace {

constexpr uint64_t kFrameBytes = 4096;
constexpr int32_t kHeldFrames = 1024;
constexpr int32_t kFramesPerThread = 8192;

// Off-screen clips outside the playlist all weigh the same, so every Put
// evicts one frame and none is refused (a refusal would be logged).
std::string ClipOfThread(int thread) { return "/bench/clip_" + std::to_string(thread) + ".mov"; }

FrameDataPtr MakeBenchFrame(const FrameID& key, const PixelBuffer& pixels) {
    FrameDataPtr frame = MakeFrameData();
    frame->id = key;
    frame->state = kFrameStateReady;
    frame->pixels = pixels;
    frame->byte_size = static_cast<int64_t>(kFrameBytes);
    return frame;
}

RAMCache& PutCache() {
    static MemoryPool pool(64 * kFrameBytes);
    static RAMCache cache(256 * kFrameBytes, &pool);
    return cache;
}

RAMCache& FindCache() {
    static RAMCache* cache = [] {
        auto* filled = new RAMCache(2 * kHeldFrames * kFrameBytes, nullptr);
        const PixelBuffer pixels = std::make_shared<std::vector<uint8_t>>(kFrameBytes);
        for (int32_t f = 0; f < kHeldFrames; ++f) {
            const FrameID key("/bench/held.mov", f, 0);
            filled->Put(key, MakeBenchFrame(key, pixels));
        }
        return filled;
    }();
    return *cache;
}

void BM_Put(benchmark::State& state) {
    RAMCache& cache = PutCache();
    const std::string clip = ClipOfThread(state.thread_index());
    const PixelBuffer pixels = std::make_shared<std::vector<uint8_t>>(kFrameBytes);
    int32_t frame = 0;
    for (auto _ : state) {
        const FrameID key(clip, frame, 0);
        cache.Put(key, MakeBenchFrame(key, pixels));
        frame = (frame + 1) % kFramesPerThread;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Find(benchmark::State& state) {
    RAMCache& cache = FindCache();
    uint32_t next = static_cast<uint32_t>(state.thread_index()) * 7919u;
    int64_t found = 0;
    for (auto _ : state) {
        next = next * 1664525u + 1013904223u;
        const FrameID key("/bench/held.mov", static_cast<int32_t>(next % kHeldFrames), 0);
        FrameDataPtr frame = cache.Get(key);
        found += frame != nullptr;
        benchmark::DoNotOptimize(frame);
    }
    if (found != state.iterations()) state.SkipWithError("a held frame was not found");
    state.SetItemsProcessed(state.iterations());
}

void BM_HasFrameAtScale(benchmark::State& state) {
    RAMCache& cache = FindCache();
    uint32_t next = static_cast<uint32_t>(state.thread_index()) * 104729u;
    for (auto _ : state) {
        next = next * 1664525u + 1013904223u;
        benchmark::DoNotOptimize(cache.HasFrameAtScale(FrameID("/bench/held.mov", next % kHeldFrames, 0), 1.0f));
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_Put)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();
BENCHMARK(BM_Find)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();
BENCHMARK(BM_HasFrameAtScale)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();
