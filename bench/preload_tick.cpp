// The preload scheduler's tick (ScheduleFrameRequests) as the main loop runs
// it while playing a long A/B compare of two image sequences with three
// layers, in a playlist of 1,000 rows with the next shot planned. The playhead
// advances one frame a tick, so every tick has new frames to ask for; the
// RAM cache holds the frames behind the playhead (those ticks look up and
// skip), the decoders take the requests through counting hooks.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/loop/clip_facts.h"
#include "app/loop/decode_ahead.h"
#include "app/loop/main_loop_state.h"
#include "bench/bench_media.h"
#include "media/cache/ram_cache.h"
#include "media/decode/frame_requests.h"

namespace {

constexpr int32_t kFrames = 1000;
constexpr int32_t kRows = 1000;
constexpr const char* kTick = "preload_tick_playing_ab";
constexpr const char* kPausedTick = "preload_tick_paused";

FrameDataPtr CachedFrame(const std::string& path, int32_t frame, int32_t layer) {
    FrameDataPtr data = MakeFrameData();
    data->id = FrameID(path, frame, layer);
    data->pixels = std::make_shared<std::vector<uint8_t>>(64, 0);
    data->byte_size = 64;
    data->filled = true;
    data->state = kFrameStateReady;
    return data;
}

struct Scene {
    MainLoopState state;
    ClipFacts facts;
    DecodeAheadInputs inputs;
    RAMCache cache{uint64_t{1} << 30, nullptr};
    FrameRequestQueues queues;
    DecodeAheadHooks hooks;
    std::vector<PreloadRowFacts> rows;
    int64_t asked = 0;

    explicit Scene(bool playing) {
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
        inputs.layers_of_a = {"beauty", "diffuse", "specular"};
        for (int32_t row = 0; row < kRows; ++row)
            rows.push_back({"/shots/r" + std::to_string(row) + "/r.0001.exr", 48, false, 24});
        hooks.schedule = [this](int32_t, bool, const std::string&, int32_t) {
            ++asked;
            return true;
        };
        hooks.rows = [this] { return rows; };
        hooks.next_shot = [](PreloadRowFacts& row, int32_t& planned) {
            row.path = "/shots/n/n.0001.exr";
            row.frame_count = 48;
            planned = 24;
            return true;
        };
        hooks.publish_decode_modes = [](int32_t, int32_t) {};
        hooks.proxy_scale_for = [](const std::string&) { return 1.0f; };
    }

    void Tick(int32_t frame) {
        state.current_frame = frame;
        ScheduleFrameRequests(state, facts, inputs, cache, queues, hooks);
        // What the decoders would have read by the next tick.
        cache.Put(FrameID(facts.key_path_a, frame, 0), CachedFrame(facts.key_path_a, frame, 0));
    }
};

void Run(benchmark::State& bench, bool playing) {
    Scene scene(playing);
    int32_t frame = 0;
    for (auto _ : bench) {
        scene.Tick(frame);
        if (playing) frame = (frame + 1) % kFrames;
    }
    bench.counters["asked_per_tick"] =
        benchmark::Counter(static_cast<double>(scene.asked), benchmark::Counter::kAvgIterations);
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
    benchmark::RegisterBenchmark(kTick, [](benchmark::State& s) { Run(s, true); })->Iterations(kFrames * 5);
    benchmark::RegisterBenchmark(kPausedTick, [](benchmark::State& s) { Run(s, false); })->Iterations(kFrames * 5);
    TimeCollector times(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\nPreload scheduler tick, 1,000-frame A/B sequences, 3 layers, %d rows\n", kRows);
    for (const char* name : {kTick, kPausedTick}) {
        const double ms = times.Milliseconds(name);
        std::printf("  %-28s %.4f ms a tick (goal < 0.2 ms: %s)\n", name, ms, ms >= 0.0 && ms < 0.2 ? "met" : "NOT MET");
    }
    std::printf("  load averages: %s\n", benchmedia::LoadAverages().c_str());
    benchmark::Shutdown();
    return 0;
}
