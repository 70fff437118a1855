// The whole read-ahead against ffmpeg: a 720p Motion JPEG clip read whole
// into the RAM cache, paused on track A, by its film thread and the fill's
// workers (RGB pictures, W decoders) beside it, the bench taking the film
// thread's frames into the cache as the main loop does, against
// "ffmpeg -threads W -i clip -f null -" decoding the same frames. Each round
// shows a fresh copy of the clip, so both start from nothing. The summary
// counts the frames decoded (by the film thread, by the fill) against the
// frames cached: each frame should be decoded once.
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
#include "media/decode/film_thread.h"
#include "media/decode/film_thread_shared.h"
#include "media/decode/frame_ready_queue.h"
#include "media/decode/intra_fill.h"
#include "media/decode/track_movie_state.h"
#include "foundation/running_flag.h"
#include "model/frame_id.h"

namespace {

constexpr const char* kFpsCounter = "fps";
constexpr int32_t kFrames = 240;
constexpr const char* kOurs = "intra_fill_ours";
constexpr const char* kFfmpeg = "intra_fill_ffmpeg_threads_w";

std::string gFolder;
std::string gClip;
int gRound = 0;

// Frames decoded and cached over the rounds of the read-ahead.
struct DecodeCounts {
    uint64_t by_film = 0;
    uint64_t by_fill = 0;
    uint64_t cached = 0;
};
DecodeCounts gCounts;

int32_t FramesCached(const RAMCache& cache, const std::string& path) {
    int32_t held = 0;
    for (int32_t frame = 0; frame < kFrames; ++frame) held += cache.HasFrameAtScale(FrameID(path, frame, 0), 1.0f);
    return held;
}

// The main loop's intake: the film thread's frames go into the cache.
void TakeFilmFrames(RAMCache& cache) {
    FrameDataPtr frame;
    while (FramesReady().TryPop(frame)) cache.Put(frame->id, frame);
}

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
    FilmThreads().preferences.preload_all_to_ram.store(true);
    FilmTrackShared& track = FilmThreads().Track(kFilmTrackA);
    track.dynamic_target.store(0);
    std::thread film = StartFilmThread(FilmThreads(), kFilmTrackA, &pool);
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FilmThreads().movies->SetMovie(0, false, "");
        TakeFilmFrames(cache);
        cache.Clear();
        const std::string copy = gFolder + "/round_" + std::to_string(++gRound) + ".mov";
        std::filesystem::remove(copy);
        std::filesystem::create_hard_link(gClip, copy);
        const uint64_t film_before = track.frames_decoded.load();
        const uint64_t fill_before = IntraFillFrames();
        state.ResumeTiming();
        FilmThreads().movies->SetMovie(0, true, copy);
        StartIntraFill(copy, true);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (FramesCached(cache, copy) < kFrames && std::chrono::steady_clock::now() < until) {
            TakeFilmFrames(cache);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        gCounts.by_film += track.frames_decoded.load() - film_before;
        gCounts.by_fill += IntraFillFrames() - fill_before;
        gCounts.cached += static_cast<uint64_t>(FramesCached(cache, copy));
        if (FramesCached(cache, copy) < kFrames) {
            state.SkipWithError("the read-ahead did not read the whole clip");
            break;
        }
        frames += kFrames;
    }
    benchharness::KeepRate(state, kFpsCounter, static_cast<double>(frames));
    FilmThreads().movies->SetMovie(0, false, "");
    RunningFlag().store(false);
    film.join();
    detail::StopIntraFillsForTest();
    TakeFilmFrames(cache);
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
    std::printf(
        "\nWhole read-ahead of a 720p Motion JPEG clip, %d frames, the film thread and %d fill workers; "
        "ours %.1f frames/s\n",
        kFrames, workers, ours);
    std::printf("Frames decoded %llu (film thread %llu, fill %llu) against %llu cached: %.3f decodes a frame\n",
                static_cast<unsigned long long>(gCounts.by_film + gCounts.by_fill),
                static_cast<unsigned long long>(gCounts.by_film), static_cast<unsigned long long>(gCounts.by_fill),
                static_cast<unsigned long long>(gCounts.cached),
                gCounts.cached > 0 ? static_cast<double>(gCounts.by_film + gCounts.by_fill) / gCounts.cached : 0.0);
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
