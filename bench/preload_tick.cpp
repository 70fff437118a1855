// The preload scheduler's tick (RunDecodeAheadTick) as the main loop runs
// it over a long A/B compare of two image sequences with three layers, in a
// playlist of 1,000 rows with the next shot planned. Requests go through the
// guarded request path into real queues and in-flight sets; between ticks a
// drain takes them the way the decode workers do (now, near, background
// queue in turn, a fixed number a tick) and stores each frame in the RAM
// cache and forgets its key, as the main loop's intake does. Only the tick
// itself is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/shared_state/clip_facts.h"
#include "app/preload/decode_ahead.h"
#include "app/shared_state/main_loop_state.h"
#include "bench/bench_media.h"
#include "media/cache/proxy_fit.h"
#include "media/cache/ram_cache.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/decode/decode_workers/frame_requests_guarded.h"
#include "model/playlist_item.h"
#include "tests/app/preload/decode_ahead_tick_driver.h"

namespace {

constexpr int32_t kFrames = 1000;
constexpr int32_t kRows = 1000;
constexpr int32_t kTicks = kFrames * 5;
constexpr uint64_t kCacheLimit = uint64_t{16} << 30;
// A 1080p half-float RGBA picture, and a 320x180 8-bit RGBA proxy: 1,000 rows
// of such proxies never fill the cache, so a paused tick walks all the rows.
constexpr int64_t kFullFrameBytes = 1920LL * 1080 * 4 * 2;
constexpr int64_t kProxyFrameBytes = 320LL * 180 * 4;
// Eight decode workers, each finishing about one 1080p frame a 60 Hz tick;
// a smaller picture takes time in proportion to its bytes.
constexpr int64_t kFullFramesPerTick = 8;

int32_t DecodesPerTick(int64_t frame_bytes) {
    return static_cast<int32_t>(std::max<int64_t>(1, kFullFramesPerTick * kFullFrameBytes / frame_bytes));
}

constexpr const char* kTick = "preload_tick_playing_ab";
constexpr const char* kPausedTick = "preload_tick_paused";
constexpr const char* kPausedProxyTick = "preload_tick_paused_proxies";

// The cache counts a frame by its byte size; the pixels stay small so the
// bench does not need the RAM it simulates.
FrameDataPtr DecodedFrame(const FrameID& key, int64_t bytes) {
    FrameDataPtr data = MakeFrameData();
    data->id = key;
    data->pixels = std::make_shared<std::vector<uint8_t>>(64, 0);
    data->byte_size = bytes;
    data->scale = 1.0f;
    data->filled = true;
    data->state = kFrameStateReady;
    return data;
}

// The guarded request path, counting the asks.
struct CountedAsks : GuardedFrameAsks {
    using GuardedFrameAsks::GuardedFrameAsks;
    bool Ask(int32_t frame, bool trackB, const std::string& path, int32_t priority) override {
        ++asked;
        return GuardedFrameAsks::Ask(frame, trackB, path, priority);
    }
    int64_t asked = 0;
};

struct Scene {
    MainLoopState state;
    ClipFacts facts;
    DecodeAheadInputs inputs;
    RAMCache cache{kCacheLimit, nullptr};
    FrameRequestQueues queues;
    FrameRequestContext context;
    CountedAsks asks{context};
    std::vector<PreloadRowFacts> rows;
    SettledPreloadRows settled;
    int64_t frame_bytes;
    int64_t decoded = 0;

    Scene(bool playing, int64_t bytes) : frame_bytes(bytes) {
        TrackSource a;
        a.first_file = "/shots/a/a.0001.exr";
        a.sequence_count = kFrames;
        TrackSource b;
        b.first_file = "/shots/b/b.0001.exr";
        b.sequence_count = kFrames;
        state.ab_compare_on = true;
        state.ab_view = 2;
        state.playing = playing;
        state.playlist_playback = true;
        state.in_point = 0;
        state.out_point = kFrames - 1;
        EstablishTrackFacts(a, b, state.ab_compare_on, "", facts);
        inputs.current_row = 0;
        inputs.lead_frames = 12;
        if (!std::getenv("NO_SETTLED")) inputs.settled_rows = &settled;
        inputs.layers_of_a = {"beauty", "diffuse", "specular"};
        for (int32_t row = 0; row < kRows; ++row)
            rows.push_back({"/shots/r" + std::to_string(row) + "/r.0001.exr", 48, false, 24});

        context.frame_count_a = &facts.frame_count_a;
        context.frame_count_b = &facts.frame_count_b;
        context.media_key_a = &facts.key_path_a;
        context.media_key_b = &facts.key_path_b;
        context.ram_cache = &cache;
        context.queues = &queues;
        DefaultProxyTier().store(kProxyFull);  // no row of the scene is measured
        inputs.next_shot.row.path = "/shots/n/n.0001.exr";
        inputs.next_shot.row.frame_count = 48;
        inputs.next_shot.planned_frames = 24;
    }

    double TimedTick(int32_t frame) {
        state.current_frame = frame;
        const auto start = std::chrono::steady_clock::now();
        // The step reads the rows while paused, as the player does.
        inputs.rows = state.playing ? std::vector<PreloadRowFacts>{} : rows;
        RunDecodeAheadTick(state, facts, inputs, cache, queues, asks);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // What the decode workers and the main loop's intake do before the next tick.
    void Decode() {
        FrameID request;
        for (int32_t taken = 0; taken < DecodesPerTick(frame_bytes);) {
            bool any = false;
            for (RequestQueue queue : {RequestQueue::Now, RequestQueue::Near, RequestQueue::Background}) {
                if (queues.TryTake(queue, request)) {
                    any = true;
                    break;
                }
            }
            if (!any) return;
            if (!cache.HasFrameAtScale(request, 1.0f)) {
                cache.Put(request, DecodedFrame(request, frame_bytes));
                ++taken;
                ++decoded;
            }
            queues.Forget(request);
        }
    }
};

void Run(benchmark::State& bench, bool playing, int64_t frame_bytes) {
    Scene scene(playing, frame_bytes);
    int32_t frame = 0;
    double worst = 0.0;
    for (auto _ : bench) {
        const double seconds = scene.TimedTick(frame);
        bench.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        scene.Decode();
        if (playing) frame = (frame + 1) % kFrames;
    }
    using benchmark::Counter;
    bench.counters["asked_per_tick"] = Counter(static_cast<double>(scene.asks.asked), Counter::kAvgIterations);
    bench.counters["decoded_per_tick"] = Counter(static_cast<double>(scene.decoded), Counter::kAvgIterations);
    bench.counters["worst_ms"] = worst * 1e3;
    bench.counters["cache_full"] =
        static_cast<double>(scene.cache.UsedBytes()) / static_cast<double>(scene.cache.EffectiveLimit());
}

class TimeCollector : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                ms_[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
        ConsoleReporter::ReportRuns(runs);
    }
    double Milliseconds(const std::string& name) const {
        const auto found = ms_.find(name);
        return found == ms_.end() ? -1.0 : found->second;
    }

private:
    std::map<std::string, double> ms_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RegisterBenchmark(kTick, [](benchmark::State& s) { Run(s, true, kFullFrameBytes); })
        ->Iterations(kTicks)
        ->UseManualTime();
    benchmark::RegisterBenchmark(kPausedTick, [](benchmark::State& s) { Run(s, false, kFullFrameBytes); })
        ->Iterations(kTicks)
        ->UseManualTime();
    benchmark::RegisterBenchmark(kPausedProxyTick, [](benchmark::State& s) { Run(s, false, kProxyFrameBytes); })
        ->Iterations(kTicks)
        ->UseManualTime();
    TimeCollector times(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf(
        "\nPreload scheduler tick, 1,000-frame A/B sequences, 3 layers, %d rows; decodes a tick: %d of 1080p, "
        "%d of proxies\n",
        kRows, DecodesPerTick(kFullFrameBytes), DecodesPerTick(kProxyFrameBytes));
    for (const char* name : {kTick, kPausedTick, kPausedProxyTick}) {
        const double ms = times.Milliseconds(name);
        std::printf("  %-28s %.4f ms a tick (goal < 0.2 ms: %s)\n", name, ms,
                    ms >= 0.0 && ms < 0.2 ? "met" : "NOT MET");
    }
    std::printf("  load averages: %s\n", benchmedia::LoadAverages().c_str());
    benchmark::Shutdown();
    return 0;
}
