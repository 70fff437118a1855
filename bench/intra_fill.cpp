// The whole read-ahead against ffmpeg: a clip read whole into the RAM cache,
// paused on track A, by its film thread and the fill's workers (RGB pictures,
// W decoders) beside it, the bench taking the film thread's frames into the
// cache as the main loop does, against ffmpeg doing the same work with W
// threads. Two clips: a 720p Motion JPEG one at full size ("-f null", the
// decode alone), and a 4K ProRes 422 HQ one at the half-size proxy
// ("-vf scale=iw/2:ih/2,format=rgb24 -f null", the decode and the scale to
// the pictures ours caches; 96 frames, 600 MB of cache). Each round shows a
// fresh copy of the clip, so both start from nothing, and runs ours once then
// ffmpeg once, so a burst of load on a shared machine falls on both sides;
// the rates and the ratio are the medians of the rounds. The summary counts
// the frames decoded (by the film thread, by the fill) against the frames
// cached: each frame should be decoded once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "bench/bench_folder.h"
#include "bench/bench_harness.h"
#include "bench/bench_stats.h"
#include "media/cache/memory_pool.h"
#include "media/cache/proxy_fit.h"
#include "media/cache/ram_cache.h"
#include "media/decode/film_threads/film_thread.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/decode_workers/frame_ready_queue.h"
#include "media/decode/fills/intra_fill.h"
#include "media/decode/tracks/track_movie_state.h"
#include "foundation/running_flag.h"
#include "model/frame_id.h"
#include "model/playlist_item.h"

namespace {

constexpr const char* kFpsCounter = "fps";
// Rounds of ours then ffmpeg, one read-ahead of the clip on each side a round.
constexpr int kRounds = 5;

std::string gFolder;
int gRound = 0;

// Frames decoded and cached over the rounds of the read-ahead.
struct DecodeCounts {
    uint64_t by_film = 0;
    uint64_t by_fill = 0;
    uint64_t cached = 0;
};

struct FillClip {
    const char* title;
    const char* file;
    int32_t frames;
    int32_t proxy_tier;               // the tier every clip reads at
    float scale;                      // the pictures' scale in the cache
    std::vector<std::string> source;  // the ffmpeg arguments that make it, before the output
    std::vector<std::string> ffmpeg;  // ffmpeg's work after the input
    const char* ours;
    const char* reference;
    std::string path;
    DecodeCounts counts;
};

FillClip gClips[] = {
    {"a 720p Motion JPEG clip",
     "grain_720p.mov",
     240,
     kProxyFull,
     1.0f,
     {"-f", "lavfi", "-i", "testsrc2=s=1280x720:r=24,noise=alls=12:allf=t", "-frames:v", "240", "-c:v", "mjpeg", "-q:v",
      "3", "-f", "mov"},
     {"-f", "null", "-"},
     "intra_fill_ours",
     "intra_fill_ffmpeg_threads_w",
     {},
     {}},
    {"a 4K ProRes 422 HQ clip at half size",
     "grain_4k_prores_hq.mov",
     96,
     kProxyHalf,
     0.5f,
     {"-f", "lavfi", "-i", "testsrc2=s=3840x2160:r=24,noise=alls=12:allf=t", "-frames:v", "96", "-c:v", "prores_ks",
      "-profile:v", "3", "-pix_fmt", "yuv422p10le", "-f", "mov"},
     {"-vf", "scale=iw/2:ih/2,format=rgb24", "-f", "null", "-"},
     "intra_fill_4k_prores_half_ours",
     "intra_fill_4k_prores_half_ffmpeg_threads_w",
     {},
     {}},
};

int32_t FramesCached(const RAMCache& cache, const FillClip& clip, const std::string& path) {
    int32_t held = 0;
    for (int32_t frame = 0; frame < clip.frames; ++frame)
        held += cache.HasFrameAtScale(FrameID(path, frame, 0), clip.scale);
    return held;
}

// The main loop's intake: the film thread's frames go into the cache.
void TakeFilmFrames(RAMCache& cache) {
    FrameDataPtr frame;
    while (FramesReady().TryPop(frame)) cache.Put(frame->id, frame);
}

bool MakeClips(std::string& error) {
    if (!benchmedia::PrivateBenchFolder("dovrane-bench-intra-u", gFolder, error)) return false;
    for (FillClip& clip : gClips) {
        clip.path = gFolder + "/" + clip.file;
        if (!benchharness::MakeClipOnce(clip.path, std::string("Making ") + clip.title + "...", clip.source, error))
            return false;
    }
    return true;
}

void Ours(benchmark::State& state, FillClip& clip) {
    detail::ForgetIntraFillsForTest();  // the measure before joined the fills' workers
    DefaultProxyTier().store(clip.proxy_tier);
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
        std::filesystem::create_hard_link(clip.path, copy);
        const uint64_t film_before = track.frames_decoded.load();
        const uint64_t fill_before = IntraFillFrames();
        state.ResumeTiming();
        FilmThreads().movies->SetMovie(0, true, copy);
        StartIntraFill(copy, true);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (FramesCached(cache, clip, copy) < clip.frames && std::chrono::steady_clock::now() < until) {
            TakeFilmFrames(cache);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        clip.counts.by_film += track.frames_decoded.load() - film_before;
        clip.counts.by_fill += IntraFillFrames() - fill_before;
        clip.counts.cached += static_cast<uint64_t>(FramesCached(cache, clip, copy));
        if (FramesCached(cache, clip, copy) < clip.frames) {
            state.SkipWithError("the read-ahead did not read the whole clip");
            break;
        }
        frames += clip.frames;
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

void Ffmpeg(benchmark::State& state, const FillClip& clip) {
    std::vector<std::string> arguments = {
        "ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-threads", std::to_string(Workers()),
        "-i",     clip.path};
    arguments.insert(arguments.end(), clip.ffmpeg.begin(), clip.ffmpeg.end());
    benchharness::MeasureProgramRuns(state, arguments, kFpsCounter, clip.frames, "ffmpeg failed.");
}

std::string RoundName(const char* measure, int round) {
    return std::string(measure) + "/round_" + std::to_string(round);
}

// Each round's rate of ours, of ffmpeg and of ours over ffmpeg, the rounds
// that did not run on both sides left out.
struct RoundRates {
    std::vector<double> ours, reference, ratios;
};

RoundRates RatesOfRounds(const benchmedia::RateCollector& rates, const FillClip& clip) {
    RoundRates rounds;
    for (int round = 1; round <= kRounds; ++round) {
        const double ours = rates.RateOf(RoundName(clip.ours, round));
        const double reference = rates.RateOf(RoundName(clip.reference, round));
        if (ours <= 0.0 || reference <= 0.0) continue;
        rounds.ours.push_back(ours);
        rounds.reference.push_back(reference);
        rounds.ratios.push_back(ours / reference);
    }
    return rounds;
}

void SummariseClip(const benchmedia::RateCollector& rates, const FillClip& clip, int32_t workers) {
    const RoundRates rounds = RatesOfRounds(rates, clip);
    if (rounds.ratios.empty()) return;
    const DecodeCounts& counts = clip.counts;
    std::printf(
        "\nWhole read-ahead of %s, %d frames, the film thread and %d fill workers, %zu rounds in turn with "
        "ffmpeg, medians (lowest to highest)\n",
        clip.title, clip.frames, workers, rounds.ratios.size());
    std::printf("Frames decoded %llu (film thread %llu, fill %llu) against %llu cached: %.3f decodes a frame\n",
                static_cast<unsigned long long>(counts.by_film + counts.by_fill),
                static_cast<unsigned long long>(counts.by_film), static_cast<unsigned long long>(counts.by_fill),
                static_cast<unsigned long long>(counts.cached),
                counts.cached > 0 ? static_cast<double>(counts.by_film + counts.by_fill) / counts.cached : 0.0);
    const std::string work =
        std::accumulate(clip.ffmpeg.begin(), clip.ffmpeg.end(), std::string(),
                        [](const std::string& text, const std::string& word) { return text + " " + word; });
    std::printf("  ours %s frames/s; ffmpeg -threads %d -i clip%s %s frames/s\n",
                benchstats::MedianAndSpread(rounds.ours, "%.1f").c_str(), workers, work.c_str(),
                benchstats::MedianAndSpread(rounds.reference, "%.1f").c_str());
    std::printf("  ours / ffmpeg round by round %s (goal >= 1.00: %s)\n",
                benchstats::MedianAndSpread(rounds.ratios, "%.3f").c_str(),
                benchharness::Verdict(benchstats::Median(rounds.ratios) >= 1.0));
}

void Summary(const benchmedia::RateCollector& rates, const benchharness::RunLoads& loads) {
    const int32_t workers = Workers();
    for (const FillClip& clip : gClips) SummariseClip(rates, clip, workers);
    std::printf("\nLoad averages (1, 5, 15 min): before %s, after %s\n", loads.before.c_str(), loads.after.c_str());
    for (int round = 1; round <= gRound; ++round)
        std::filesystem::remove(gFolder + "/round_" + std::to_string(round) + ".mov");
}

template <int kClip>
void OursOf(benchmark::State& state) {
    Ours(state, gClips[kClip]);
}

template <int kClip>
void FfmpegOf(benchmark::State& state) {
    Ffmpeg(state, gClips[kClip]);
}

// Each round, each clip's read-ahead by ours and then by ffmpeg, once each:
// Google Benchmark runs the measures in the order they are registered.
void RegisterMeasures() {
    const std::pair<benchharness::Measure, benchharness::Measure> sides[] = {
        {{gClips[0].ours, OursOf<0>}, {gClips[0].reference, FfmpegOf<0>}},
        {{gClips[1].ours, OursOf<1>}, {gClips[1].reference, FfmpegOf<1>}},
    };
    std::vector<std::string> names;  // each measure copies its name as it is registered
    names.reserve(std::size(sides) * 2 * kRounds);
    std::vector<benchharness::Measure> measures;
    for (int round = 1; round <= kRounds; ++round)
        for (const auto& [ours, reference] : sides)
            for (const benchharness::Measure& side : {ours, reference})
                measures.emplace_back(names.emplace_back(RoundName(side.first, round)).c_str(), side.second);
    benchharness::RegisterEach(measures, [](auto* measure) { measure->UseRealTime()->Iterations(1); });
}

}  // namespace

int main(int argc, char** argv) {
    return benchharness::RunRates(argc, argv, {kFpsCounter, MakeClips, RegisterMeasures, Summary});
}
