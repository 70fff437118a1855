// The intra fill against ffmpeg: a 720p Motion JPEG clip read whole into the
// RAM cache by the fill's workers (RGB pictures, W decoders) against
// "ffmpeg -threads W -i clip -f null -" decoding the same frames. Each round
// shows a fresh copy of the clip on track A, so the fill starts from nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include "bench/bench_folder.h"
#include "bench/bench_harness.h"
#include "media/cache/memory_pool.h"
#include "media/cache/ram_cache.h"
#include "media/decode/film_thread_shared.h"
#include "media/decode/intra_fill.h"
#include "media/decode/track_movie_state.h"
#include "foundation/running_flag.h"

namespace {

constexpr const char* kFpsCounter = "fps";
constexpr int32_t kFrames = 240;
constexpr const char* kOurs = "intra_fill_ours";
constexpr const char* kFfmpeg = "intra_fill_ffmpeg_threads_w";

std::string gFolder;
std::string gClip;
int gRound = 0;

bool MakeClip(std::string& error) {
    if (!benchmedia::PrivateBenchFolder("dovrane-bench-intra-u", gFolder, error)) return false;
    gClip = gFolder + "/grain_720p.mov";
    return benchharness::MakeClipOnce(gClip,
                                      "Making a 720p Motion JPEG clip of " + std::to_string(kFrames) + " frames...",
                                      {"-f", "lavfi", "-i", "testsrc2=s=1280x720:r=24,noise=alls=12:allf=t",
                                       "-frames:v", std::to_string(kFrames), "-c:v", "mjpeg", "-q:v", "3", "-f", "mov"},
                                      error);
}

void Ours(benchmark::State& state) {
    MemoryPool pool;
    RAMCache cache(uint64_t{3} << 30, &pool);
    FilmThreads().ram_cache.store(&cache);
    RunningFlag().store(true);
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cache.Clear();
        const std::string copy = gFolder + "/round_" + std::to_string(++gRound) + ".mov";
        std::filesystem::remove(copy);
        std::filesystem::create_hard_link(gClip, copy);
        FilmThreads().movies->SetMovie(0, true, copy);
        const uint64_t before = IntraFillFrames();
        state.ResumeTiming();
        StartIntraFill(copy, true);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (IntraFillFrames() - before < static_cast<uint64_t>(kFrames) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (IntraFillFrames() - before < static_cast<uint64_t>(kFrames)) {
            state.SkipWithError("the fill did not read the whole clip");
            break;
        }
        frames += kFrames;
    }
    benchharness::KeepRate(state, kFpsCounter, static_cast<double>(frames));
    FilmThreads().movies->SetMovie(0, false, "");
    RunningFlag().store(false);
    detail::StopIntraFillsForTest();
    FilmThreads().ram_cache.store(nullptr);
}

int32_t Workers() { return IntraFillWorkerBudget(static_cast<int32_t>(std::thread::hardware_concurrency())); }

void Ffmpeg(benchmark::State& state) {
    benchharness::MeasureProgramRuns(state,
                                     {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-threads",
                                      std::to_string(Workers()), "-i", gClip, "-f", "null", "-"},
                                     kFpsCounter, kFrames, "ffmpeg failed.");
}

void Summary(const benchmedia::RateCollector& rates, const benchharness::RunLoads&) {
    const double ours = rates.RateOf(kOurs), reference = rates.RateOf(kFfmpeg);
    const int32_t workers = Workers();
    std::printf("\nIntra fill of a 720p Motion JPEG clip, %d frames, %d workers; ours %.1f frames/s\n", kFrames,
                workers, ours);
    benchharness::PrintReferenceLine(50, "ffmpeg -threads " + std::to_string(workers) + " -i clip -f null -", ours,
                                     reference, "frames/s", 0.8);
    for (int round = 1; round <= gRound; ++round)
        std::filesystem::remove(gFolder + "/round_" + std::to_string(round) + ".mov");
}

void RegisterMeasures() {
    benchharness::RegisterEach({{kOurs, Ours}, {kFfmpeg, Ffmpeg}},
                               [](auto* measure) { measure->UseRealTime()->Iterations(4); });
}

}  // namespace

int main(int argc, char** argv) {
    return benchharness::RunRates(argc, argv, {kFpsCounter, MakeClip, RegisterMeasures, Summary});
}
