// Throughput of the player's movie decoding and picture reading against the
// reference tools on the same files: ffmpeg decoding to its null output, and
// oiiotool reading every pixel of an OpenEXR sequence. One run prints each
// rate in frames per second, then the ratios and the goals they are held to.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <unistd.h>

#include "bench/bench_media.h"
#include "bench/bench_harness.h"
#include "foundation/concurrency.h"
#include "foundation/thread_names.h"
#include "media/cache/disk_cache.h"
#include "media/decode/decode_scratch_depth.h"
#include "media/decode/decode_workers/decode_workers.h"
#include "media/decode/decode_workers/decode_workers_hooks.h"
#include "media/decode/decode_workers/decode_workers_tracks.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/decode_workers/frame_ready_queue.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/readers/picture_reader.h"
#include "media/readers/sequence_file_cache.h"
#include "model/frame_data.h"
#include "platform/threads.h"

namespace {

constexpr const char* kFpsCounter = "fps";

// The working bit depth of OpenEXR frames on the decode threads: half floats.
constexpr int32_t kExrBitDepth = 16;

benchmedia::GeneratedMedia gMedia;
int32_t gCpus = 1;

void ReportFrames(benchmark::State& state, int64_t frames) {
    state.counters[kFpsCounter] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

// ---- Movies ---------------------------------------------------------------------------

// Reads the clip from opening to its end as a track's film thread does: the
// automatic decoder thread count with frame threading for long-GOP codecs,
// threaded conversion at full size, no hardware device (none exists here).
void DecodeWithPlayer(benchmark::State& state, const std::string& clip, int32_t expectedFrames,
                      bool scaledJpegAllowed = true, bool planes = false) {
    FFmpegDecoder decoder;
    decoder.manyThreads = true;
    decoder.scaledJpegEnabled = scaledJpegAllowed;
    // Armed for GPU YUV upload: frames leave as planes buffers, no conversion.
    decoder.gpuYuvWanted = planes;
    decoder.gpuYuvToken = planes ? 1 : 0;
    std::vector<uint8_t> pixels;
    int64_t frames = 0;
    for (auto _ : state) {
        if (!decoder.Open(clip, 0, 1.0f, false)) {
            state.SkipWithError("FFmpegDecoder could not open the clip.");
            break;
        }
        decoder.SetConversionThreads(FFmpegDecoder::ConversionThreadsFor(gCpus, 0));
        int32_t width = 0, height = 0, number = 0, read = 0;
        while (decoder.ReadNextFrame(pixels, width, height, number)) ++read;
        const int32_t status = decoder.lastReadStatus;
        const bool fastPathKept = decoder.scaledJpegAllowed;
        decoder.Close();
        if (scaledJpegAllowed && clip == gMedia.mjpeg444Clip && !fastPathKept) {
            state.SkipWithError("The 4:4:4 Motion-JPEG clip left the JPEG fast path.");
            break;
        }
        if (status != kReadEndOfClip || read != expectedFrames) {
            state.SkipWithError("FFmpegDecoder stopped before the end of the clip or read a wrong number of frames.");
            break;
        }
        frames += read;
    }
    ReportFrames(state, frames);
}

std::vector<std::string> FFmpegNullDecode(const std::string& clip, const std::string& logLevel, bool timed) {
    std::vector<std::string> arguments = {"ffmpeg", "-hide_banner", "-nostdin", "-nostats", "-loglevel", logLevel};
    if (timed) arguments.push_back("-benchmark");
    const std::vector<std::string> decode = {"-threads", std::to_string(gCpus), "-i", clip, "-f", "null", "-"};
    arguments.insert(arguments.end(), decode.begin(), decode.end());
    return arguments;
}

// ffmpeg's own decoder threads on the same clip, every frame thrown away: the
// null output keeps the decoder's YUV pictures, with no conversion to RGB.
// Wall time of the whole program, its start and the opening of the clip included.
void DecodeWithFFmpeg(benchmark::State& state, const std::string& clip, int32_t expectedFrames) {
    const std::vector<std::string> arguments = FFmpegNullDecode(clip, "error", false);
    int64_t frames = 0;
    for (auto _ : state) {
        if (benchmedia::RunProgram(arguments) != 0) {
            state.SkipWithError("ffmpeg failed to decode the clip.");
            break;
        }
        frames += expectedFrames;
    }
    ReportFrames(state, frames);
}

// The same decode timed by ffmpeg itself: its "-benchmark" clock starts after
// the program has started and opened the clip, so only decoding counts. With
// clips this short, the program's start is a large share of the wall time.
void DecodeWithFFmpegOwnTimer(benchmark::State& state, const std::string& clip, int32_t expectedFrames) {
    const std::vector<std::string> arguments = FFmpegNullDecode(clip, "info", true);
    std::string errorText;
    int64_t frames = 0;
    for (auto _ : state) {
        const int exitCode = benchmedia::RunProgramCapturingErrors(arguments, errorText);
        const double seconds = benchmedia::FFmpegRealSeconds(errorText);
        if (exitCode != 0 || seconds <= 0.0) {
            state.SkipWithError("ffmpeg failed to decode the clip or printed no timing.");
            break;
        }
        state.SetIterationTime(seconds);
        frames += expectedFrames;
    }
    ReportFrames(state, frames);
}

// ---- OpenEXR sequence -----------------------------------------------------------------

bool ReadExrFrame(const std::string& path, std::vector<uint8_t>& pixels, ParallelFor parallelFor) {
    const DecodeResult result = DecodeImage(path, pixels, 0, 1.0f, kExrBitDepth, true, true, parallelFor);
    return result.ok && result.width == 1920 && result.height == 1080 && result.gl_type == kGlHalfFloat;
}

// One frame after another, each spread over the reader's parallel bands: how
// the decode threads serve a request of the now queue (the frame on screen).
void ReadExrInTurn(benchmark::State& state) {
    std::vector<uint8_t> pixels;
    int64_t frames = 0;
    for (auto _ : state) {
        for (const std::string& path : gMedia.exrFrames) {
            if (!ReadExrFrame(path, pixels, &RunParallelFor)) {
                state.SkipWithError("DecodeImage could not read a frame of the sequence.");
                return;
            }
        }
        frames += static_cast<int64_t>(gMedia.exrFrames.size());
    }
    ReportFrames(state, frames);
}

// Many frames side by side, one thread per frame and no parallel bands: how
// the decode pool fills the cache ahead of the playhead (near and background
// requests).
void ReadExrSideBySide(benchmark::State& state) {
    const int32_t workers = DecodePoolSize(gCpus);
    int64_t frames = 0;
    for (auto _ : state) {
        std::atomic<size_t> next{0};
        std::atomic<bool> failed{false};
        std::vector<std::thread> threads;
        for (int32_t i = 0; i < workers; ++i) {
            threads.push_back(StartNamedThread(MakeThreadName("bench-exr", i), [&] {
                std::vector<uint8_t> pixels;
                for (size_t frame = next++; frame < gMedia.exrFrames.size(); frame = next++) {
                    if (!ReadExrFrame(gMedia.exrFrames[frame], pixels, nullptr)) failed = true;
                }
            }));
        }
        for (std::thread& thread : threads) thread.join();
        if (failed) {
            state.SkipWithError("DecodeImage could not read a frame of the sequence.");
            break;
        }
        frames += static_cast<int64_t>(gMedia.exrFrames.size());
    }
    ReportFrames(state, frames);
}

// The player's decode workers (the pool and its viewer thread) on queues and
// caches of their own: requests for every frame of the sequence go in, the
// decoded frames come out of the frame-ready queue. Nothing is cached in RAM
// or on disk, so every request is decoded; alpha is read, as above.
class WorkerRig {
public:
    WorkerRig() : disk_(gMedia.folder + "/no-disk-cache") {
        disk_.SetEnabled(false);
        settings_.load_alpha.store(true);
        auto hooks = std::make_shared<DecodeWorkerHooks>();
        hooks->list_sequence_files = [](const std::string&) { return gMedia.exrFrames; };
        DecodeWorkerEnvironment environment;
        environment.running = &running_;
        environment.requests = &requests_;
        environment.ready = &ready_;
        environment.disk_cache = &disk_;
        environment.sequence_files = &sequenceFiles_;
        environment.tracks = &tracks_;
        environment.settings = &settings_;
        environment.counters = &counters_;
        environment.hooks = std::move(hooks);
        environment.idle_report_after = std::chrono::hours(1);  // no idle reports between iterations
        threads_.Start(environment, DecodePoolSize(gCpus));
    }

    // Requests every frame at `priority` and waits for all of them; false when
    // one came back as a placeholder (unreadable) or they did not all arrive
    // within a generous time (no worker running).
    bool DecodeSequence(int priority) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        const size_t count = gMedia.exrFrames.size();
        for (size_t frame = 0; frame < count; ++frame) {
            requests_.Enqueue(FrameID(gMedia.exrFrames.front(), static_cast<int32_t>(frame), 0), priority);
        }
        // Near and background posts wake nobody; the workers would find them
        // within their 100 ms wait step, which is not what is measured here.
        if (priority < 2) requests_.WakeWorkers(static_cast<int>(threads_.Count()));
        bool allRead = true;
        for (size_t arrived = 0; arrived < count;) {
            FrameDataPtr frame;
            if (!ready_.TryPop(frame)) {
                if (std::chrono::steady_clock::now() > deadline) return false;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            ++arrived;
            if (frame->placeholder || frame->width != 1920 || frame->gl_type != kGlHalfFloat) allRead = false;
        }
        return allRead;
    }

private:
    std::atomic<bool> running_{true};
    FrameRequestQueues requests_;
    FrameReadyQueue ready_;
    DiskCache disk_;
    SequenceListingCache sequenceFiles_;
    DecodeTrackFacts tracks_;
    DecodePictureSettings settings_;
    DecodeWorkerCounters counters_;
    DecodeThreads threads_;  // last: stopped and joined before the rest goes
};

void ReadExrWithWorkers(benchmark::State& state, int priority) {
    WorkerRig rig;
    int64_t frames = 0;
    for (auto _ : state) {
        if (!rig.DecodeSequence(priority)) {
            state.SkipWithError("The decode workers could not read a frame of the sequence.");
            break;
        }
        frames += static_cast<int64_t>(gMedia.exrFrames.size());
    }
    ReportFrames(state, frames);
}

// The seconds of oiiotool's own "Total time" line (--runstats): its clock
// starts after the program has started, so only the reading counts, as with
// ffmpeg's -benchmark. Negative when absent.
double OiiotoolTotalSeconds(const std::string& output) {
    constexpr std::string_view kTotal = "Total time:";
    const size_t found = output.rfind(kTotal);
    if (found == std::string::npos) return -1.0;
    try {
        return std::stod(output.substr(found + kTotal.size()));
    } catch (const std::exception&) {
        return -1.0;
    }
}

// oiiotool reading frames `first` to `last` (1-based) at once in their own
// type (--native skips its cache and any conversion to float), nothing
// written; its own seconds, negative on failure.
double OiiotoolReadSeconds(size_t first, size_t last, int32_t threads) {
    const std::vector<std::string> arguments = {"oiiotool",
                                                "-q",
                                                "--runstats",
                                                "--threads",
                                                std::to_string(threads),
                                                "--native",
                                                "--frames",
                                                std::to_string(first) + "-" + std::to_string(last),
                                                "-i:now=1",
                                                gMedia.exrPattern};
    std::string output;
    if (benchmedia::RunProgramCapturing(arguments, output, true) != 0) return -1.0;
    return OiiotoolTotalSeconds(output);
}

// One oiiotool on all the machine's threads reads the frames one after
// another, as ours does a frame at a time with parallel bands.
void ReadExrWithOiiotool(benchmark::State& state) {
    const size_t count = gMedia.exrFrames.size();
    int64_t frames = 0;
    for (auto _ : state) {
        const double seconds = OiiotoolReadSeconds(1, count, gCpus);
        if (seconds <= 0.0) {
            state.SkipWithError("oiiotool failed to read the sequence or printed no timing.");
            break;
        }
        state.SetIterationTime(seconds);
        frames += static_cast<int64_t>(count);
    }
    ReportFrames(state, frames);
}

// As many oiiotool processes as the player has decode workers, side by side,
// each reading its share of the frames one at a time: the same parallel reads
// the workers make. The iteration lasts as long as the slowest one's own clock.
void ReadExrWithOiiotoolPerWorker(benchmark::State& state) {
    const size_t count = gMedia.exrFrames.size();
    const size_t workers = std::min(count, static_cast<size_t>(std::max(DecodePoolSize(gCpus), 1)));
    int64_t frames = 0;
    for (auto _ : state) {
        std::vector<double> seconds(workers, -1.0);
        std::vector<std::thread> processes;
        for (size_t i = 0; i < workers; ++i) {
            const size_t first = i * count / workers + 1;
            const size_t last = (i + 1) * count / workers;
            processes.emplace_back([&seconds, i, first, last] { seconds[i] = OiiotoolReadSeconds(first, last, 1); });
        }
        for (std::thread& process : processes) process.join();
        const double slowest = *std::max_element(seconds.begin(), seconds.end());
        if (*std::min_element(seconds.begin(), seconds.end()) <= 0.0) {
            state.SkipWithError("an oiiotool failed to read its frames or printed no timing.");
            break;
        }
        state.SetIterationTime(slowest);
        frames += static_cast<int64_t>(count);
    }
    ReportFrames(state, frames);
}

// ---- Registration and the summary -----------------------------------------------------

constexpr const char* kH264Ours = "decode/h264_1080p/FFmpegDecoder";
constexpr const char* kH264Ffmpeg = "decode/h264_1080p/ffmpeg";
constexpr const char* kH264Planes = "decode/h264_1080p/FFmpegDecoder_planes";
constexpr const char* kH264FfmpegTimer = "decode/h264_1080p/ffmpeg_own_timer";
constexpr const char* kProResOurs = "decode/prores_1080p/FFmpegDecoder";
constexpr const char* kProResFfmpeg = "decode/prores_1080p/ffmpeg";
constexpr const char* kProResFfmpegTimer = "decode/prores_1080p/ffmpeg_own_timer";
constexpr const char* kMjpegFast = "decode/mjpeg444/JpegFastPath";
constexpr const char* kMjpegGeneral = "decode/mjpeg444/FFmpegDecoder_general";
constexpr const char* kMjpegFfmpeg = "decode/mjpeg444/ffmpeg";
constexpr const char* kMjpegFfmpegTimer = "decode/mjpeg444/ffmpeg_own_timer";
constexpr const char* kExrInTurn = "exr_1080p/DecodeImage_in_turn";
constexpr const char* kExrSideBySide = "exr_1080p/DecodeImage_side_by_side";
constexpr const char* kExrWorkersNow = "exr_1080p/decode_workers_now";
constexpr const char* kExrWorkersNear = "exr_1080p/decode_workers_near";
constexpr const char* kExrOiiotool = "exr_1080p/oiiotool_own_timer";
constexpr const char* kExrOiiotoolPerWorker = "exr_1080p/oiiotool_per_worker_own_timer";

enum class Clock { Wall, Reported };

// Whole clips or sequences per iteration, timed on the wall clock (the work
// runs on other threads or in another process) or by the tool itself; a few
// seconds each, so that a passing burst of load on a shared machine weighs less.
void Register(const char* name, Clock clock, void (*measure)(benchmark::State&)) {
    benchmark::internal::Benchmark* registered = benchmark::RegisterBenchmark(name, measure);
    if (clock == Clock::Wall) registered->UseRealTime();
    else
        registered->UseManualTime();
    registered->Unit(benchmark::kMillisecond)->MinTime(3.0);
}

void RegisterMeasures() {
    using benchmedia::kH264Frames;
    using benchmedia::kProResFrames;
    Register(kH264Ours, Clock::Wall, [](benchmark::State& s) { DecodeWithPlayer(s, gMedia.h264Clip, kH264Frames); });
    Register(kH264Ffmpeg, Clock::Wall, [](benchmark::State& s) { DecodeWithFFmpeg(s, gMedia.h264Clip, kH264Frames); });
    Register(kH264Planes, Clock::Wall,
             [](benchmark::State& s) { DecodeWithPlayer(s, gMedia.h264Clip, kH264Frames, true, true); });
    Register(kH264FfmpegTimer, Clock::Reported,
             [](benchmark::State& s) { DecodeWithFFmpegOwnTimer(s, gMedia.h264Clip, kH264Frames); });
    Register(kProResOurs, Clock::Wall,
             [](benchmark::State& s) { DecodeWithPlayer(s, gMedia.proResClip, kProResFrames); });
    Register(kProResFfmpeg, Clock::Wall,
             [](benchmark::State& s) { DecodeWithFFmpeg(s, gMedia.proResClip, kProResFrames); });
    Register(kProResFfmpegTimer, Clock::Reported,
             [](benchmark::State& s) { DecodeWithFFmpegOwnTimer(s, gMedia.proResClip, kProResFrames); });
    using benchmedia::kMjpegFrames;
    Register(kMjpegFast, Clock::Wall,
             [](benchmark::State& s) { DecodeWithPlayer(s, gMedia.mjpeg444Clip, kMjpegFrames); });
    Register(kMjpegGeneral, Clock::Wall,
             [](benchmark::State& s) { DecodeWithPlayer(s, gMedia.mjpeg444Clip, kMjpegFrames, false); });
    Register(kMjpegFfmpeg, Clock::Wall,
             [](benchmark::State& s) { DecodeWithFFmpeg(s, gMedia.mjpeg444Clip, kMjpegFrames); });
    Register(kMjpegFfmpegTimer, Clock::Reported,
             [](benchmark::State& s) { DecodeWithFFmpegOwnTimer(s, gMedia.mjpeg444Clip, kMjpegFrames); });
    Register(kExrInTurn, Clock::Wall, ReadExrInTurn);
    Register(kExrSideBySide, Clock::Wall, ReadExrSideBySide);
    Register(kExrWorkersNow, Clock::Wall, [](benchmark::State& s) { ReadExrWithWorkers(s, 2); });
    Register(kExrWorkersNear, Clock::Wall, [](benchmark::State& s) { ReadExrWithWorkers(s, 1); });
    Register(kExrOiiotool, Clock::Reported, ReadExrWithOiiotool);
    Register(kExrOiiotoolPerWorker, Clock::Reported, ReadExrWithOiiotoolPerWorker);
}

struct Measure {
    std::string name;   // as registered
    std::string label;  // what it runs, for the summary
};

struct Comparison {
    std::string title;
    Measure ours;
    std::vector<Measure> references;
    double goal;  // the lowest acceptable ours / reference
};

std::string RateText(double rate) {
    if (rate <= 0.0) return "   not measured";
    char text[32];
    std::snprintf(text, sizeof text, "%6.1f frames/s", rate);
    return text;
}

// Prints nothing for a comparison none of whose measures ran (filtered out).
void PrintComparison(const benchmedia::RateCollector& rates, const Comparison& comparison) {
    const double ours = rates.RateOf(comparison.ours.name);
    bool anyMeasured = ours > 0.0;
    for (const Measure& reference : comparison.references) anyMeasured |= rates.RateOf(reference.name) > 0.0;
    if (!anyMeasured) return;
    std::printf("  %s\n", comparison.title.c_str());
    std::printf("    ours  %-62s %s\n", comparison.ours.label.c_str(), RateText(ours).c_str());
    for (const Measure& reference : comparison.references) {
        const double rate = rates.RateOf(reference.name);
        std::printf("    ref   %-62s %s", reference.label.c_str(), RateText(rate).c_str());
        if (ours <= 0.0 || rate <= 0.0) {
            std::printf("\n");
            continue;
        }
        const double ratio = ours / rate;
        std::printf("   ratio %.3f (goal >= %.2f: %s)\n", ratio, comparison.goal,
                    benchharness::Verdict(ratio >= comparison.goal));
    }
}

void PrintSummary(const benchmedia::RateCollector& rates, const benchharness::RunLoads& loads) {
    const std::string cpus = std::to_string(gCpus);
    const std::string exrFrames = std::to_string(gMedia.exrFrames.size());
    const std::string ffmpegLine = "ffmpeg -threads " + cpus + " -i clip -f null -";
    const std::string workers = std::to_string(DecodePoolSize(gCpus));
    const Measure oiiotool = {kExrOiiotool,
                              "oiiotool --threads " + cpus + " --native -i:now=1 seq.%04d.exr, its --runstats time"};
    const Measure oiiotoolPerWorker = {
        kExrOiiotoolPerWorker,
        workers + " x oiiotool --threads 1 on a share of the frames side by side, the slowest's --runstats time"};
    const std::vector<Comparison> comparisons = {
        {"H.264 1080p, " + std::to_string(benchmedia::kH264Frames) + " frames",
         {kH264Ours, "FFmpegDecoder, film-thread settings, to packed RGB"},
         {{kH264Ffmpeg, ffmpegLine + ", wall"}, {kH264FfmpegTimer, ffmpegLine + ", its -benchmark rtime"}},
         0.9},
        {"H.264 1080p as planes (GPU YUV upload), " + std::to_string(benchmedia::kH264Frames) + " frames",
         {kH264Planes, "FFmpegDecoder, film-thread settings, planes buffers for the card"},
         {{kH264Ours, "FFmpegDecoder to packed RGB"}, {kH264Ffmpeg, ffmpegLine + ", wall"}},
         1.0},
        {"ProRes 422 1080p, " + std::to_string(benchmedia::kProResFrames) + " frames",
         {kProResOurs, "FFmpegDecoder, film-thread settings, to packed RGB"},
         {{kProResFfmpeg, ffmpegLine + ", wall"}, {kProResFfmpegTimer, ffmpegLine + ", its -benchmark rtime"}},
         0.9},
        {"Motion JPEG 4:4:4 1080p, " + std::to_string(benchmedia::kMjpegFrames) + " frames, against the general road",
         {kMjpegFast, "FFmpegDecoder through the JPEG fast path (libjpeg), to packed RGB"},
         {{kMjpegGeneral, "FFmpegDecoder, fast path off: FFmpeg's decoder and scaler"}},
         1.3},
        {"Motion JPEG 4:4:4 1080p, " + std::to_string(benchmedia::kMjpegFrames) + " frames, against ffmpeg",
         {kMjpegFast, "FFmpegDecoder through the JPEG fast path (libjpeg), to packed RGB"},
         {{kMjpegFfmpeg, ffmpegLine + ", wall"}, {kMjpegFfmpegTimer, ffmpegLine + ", its -benchmark rtime"}},
         1.0},
        {"OpenEXR 1080p half RGBA zip, " + exrFrames + " frames, one after another",
         {kExrInTurn, "DecodeImage to half RGBA, parallel bands (a now request)"},
         {oiiotool},
         1.0},
        {"OpenEXR 1080p half RGBA zip, " + exrFrames + " frames, side by side",
         {kExrSideBySide, "DecodeImage to half RGBA on " + workers + " threads, no bands"},
         {oiiotoolPerWorker},
         1.0},
        {"OpenEXR 1080p half RGBA zip, " + exrFrames + " frames, decode workers, now queue",
         {kExrWorkersNow, "decode pool and viewer thread, requests at priority 2 (bands)"},
         {{kExrWorkersNear, "the same workers on the near queue (priority 1, no bands)"}, oiiotoolPerWorker},
         0.9},
        {"OpenEXR 1080p half RGBA zip, " + exrFrames + " frames, decode workers, near queue",
         {kExrWorkersNear, "decode pool, requests at priority 1 (no bands)"},
         {oiiotoolPerWorker},
         1.0},
    };
    std::printf("\nMedia throughput against the reference tools (%d usable CPUs)\n", gCpus);
    std::printf("Load averages (1, 5, 15 min): before %s, after %s.\n", loads.before.c_str(), loads.after.c_str());
    std::printf("On a shared or loaded machine the rates move from run to run; compare the ratios of one run.\n");
    std::printf("Motion JPEG 4:4:4: the fast path at least 1.3 times the general road and ffmpeg's rate.\n");
    std::printf("Goals: movies at least 0.9 of ffmpeg's rate (its null output skips the conversion to RGB that\n");
    std::printf("the player makes of every frame; its own timer leaves out its start and the opening of the clip,\n");
    std::printf("ours counts both); OpenEXR at least oiiotool's rate, timed by oiiotool's own clock (its start is\n");
    std::printf("left out) and, against the parallel readers, with as many oiiotool processes as decode workers.\n\n");
    for (const Comparison& comparison : comparisons) PrintComparison(rates, comparison);
    std::fflush(stdout);
}

bool PrepareMedia(std::string& error) {
    gCpus = static_cast<int32_t>(UsableHardwareThreads());
    if (!benchmedia::PrepareMedia(gMedia, error, benchmedia::PrintProgressLine)) return false;
    std::printf("Media folder: %s\n", gMedia.folder.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    return benchharness::RunRates(argc, argv, {kFpsCounter, PrepareMedia, RegisterMeasures, PrintSummary});
}
