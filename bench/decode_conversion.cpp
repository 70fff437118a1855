// Decoding to packed RGB against ffmpeg's best decode to nothing: H.264 and
// ProRes 422 HQ at 1080p and 4K, and the full-chroma formats (ProRes 4444,
// H.264 High 4:4:4) at 1080p. Ours reads each clip as a track's film thread
// does (frame threads for the codec, the conversion across its threads), and
// again as planes for the card (the GPU YUV upload's buffers, no conversion);
// ffmpeg runs "-threads N -f null", so it keeps its YUV pictures and skips the
// conversion ours must make. The main ratio is the wall clock from the file's
// open: ours from the decoder's Open to the last picture, ffmpeg's from its
// start to its exit less the start of a program that opens no file
// ("ffmpeg -version", timed each round). Beside it, by ffmpeg's own
// "-benchmark" clock, which starts once the input is open and probed, against
// ours from the opened clip (each side's opening is printed apart, ffmpeg's
// as its wall clock less its own clock and the bare start). The
// path before the full-chroma converter (every frame through swscale) runs
// too, as "swscale". The sides take turns, three rounds of each clip
// (DOVRANE_BENCH_DECODE_ROUNDS asks for more), so a
// passing burst of load on a shared machine falls on all; medians, spread and
// the load are printed, and beside them each side's processor seconds a frame
// (ours from the process's own usage, ffmpeg's from its "utime" and "stime"),
// which a shared machine's load moves far less than the rates. Words after the options keep the clips whose title
// holds one of them ("ProRes", "4K"). With "--film-priority" ours decodes as
// the player's film threads do, on a thread below normal priority (the
// threads the decoder starts, the codec's, the converter's and the batched
// pictures' workers, begin at normal priority as the conversion's helpers
// run), ffmpeg at normal: what the film threads' rule costs beside busy
// threads at normal priority.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "bench/bench_media.h"
#include "bench/bench_rates.h"
#include "bench/bench_stats.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "bench/bench_folder.h"
#include "platform/thread_priority_switch.h"
#include "platform/threads.h"

namespace {

constexpr double kGoal = 1.0;
constexpr const char* kFilmPriority = "--film-priority";
bool gFilmPriority = false;

struct Clip {
    const char* title;
    const char* size;
    int32_t frames;
    const char* encoder;  // the ffmpeg arguments after the input
    std::string path;
};

Clip gClips[] = {
    {"H.264 1080p", "1920x1080", 240, "-c:v libx264 -preset veryfast -g 48 -bf 2 -pix_fmt yuv420p", {}},
    {"H.264 4K", "3840x2160", 60, "-c:v libx264 -preset veryfast -g 48 -bf 2 -pix_fmt yuv420p", {}},
    {"ProRes 422 HQ 1080p", "1920x1080", 120, "-c:v prores_ks -profile:v 3 -pix_fmt yuv422p10le", {}},
    {"ProRes 422 HQ 4K", "3840x2160", 30, "-c:v prores_ks -profile:v 3 -pix_fmt yuv422p10le", {}},
    {"ProRes 4444 1080p", "1920x1080", 120, "-c:v prores_ks -profile:v 4 -pix_fmt yuv444p10le", {}},
    {"H.264 4:4:4 1080p", "1920x1080", 240, "-c:v libx264 -preset veryfast -g 48 -bf 2 -pix_fmt yuv444p", {}},
};

std::string FileNameOf(const Clip& clip) {
    std::string name = std::string(clip.title) + ".mov";
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == ' ' || c == '.' || c == ',' || c == ':'; }, '_');
    return name.substr(0, name.size() - 4) + ".mov";
}

bool MakeClip(Clip& clip, const std::string& folder, std::string& error) {
    clip.path = folder + "/" + FileNameOf(clip);
    if (access(clip.path.c_str(), R_OK) == 0) return true;
    benchmedia::PrintProgressLine("Making the " + std::string(clip.title) + " clip...");
    // A little moving grain: flat test pictures compress far better than footage.
    const std::string command = "ffmpeg -loglevel error -y -f lavfi -i 'testsrc2=s=" + std::string(clip.size) +
                                ":r=24,noise=alls=12:allf=t' -frames:v " + std::to_string(clip.frames) + " " +
                                clip.encoder + " -f mov '" + clip.path + ".tmp' && mv '" + clip.path + ".tmp' '" +
                                clip.path + "'";
    if (std::system(command.c_str()) != 0) {
        error = "ffmpeg could not make the " + std::string(clip.title) + " clip";
        return false;
    }
    return true;
}

double ProcessSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

enum class Output { kRgb, kSwscaleRgb, kPlanes };

// Frames a second of the player's decoder from the opened clip to its end, and
// the opening's seconds into `opening`; 0 on failure.
double OursRate(const Clip& clip, int32_t cpus, Output output, double& opening) {
    FFmpegDecoder decoder;
    decoder.manyThreads = true;
    decoder.fullChromaEnabled = output != Output::kSwscaleRgb;
    // Armed for the card's upload: pictures leave as their planes.
    decoder.gpuYuvWanted = output == Output::kPlanes;
    decoder.gpuYuvToken = output == Output::kPlanes ? 1 : 0;
    std::vector<uint8_t> pixels;
    const auto opened = std::chrono::steady_clock::now();
    if (!decoder.Open(clip.path, 0, 1.0f, false)) return 0.0;
    decoder.SetConversionThreads(FFmpegDecoder::ConversionThreadsFor(cpus, 0));
    const auto start = std::chrono::steady_clock::now();
    opening = std::chrono::duration<double>(start - opened).count();
    int32_t width = 0, height = 0, number = 0, read = 0;
    while (decoder.ReadNextFrame(pixels, width, height, number)) ++read;
    const bool whole = decoder.lastReadStatus == kReadEndOfClip && read == clip.frames;
    decoder.Close();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return whole && seconds > 0.0 ? read / seconds : 0.0;
}

struct Run {
    double rate = 0.0;         // frames a second from the opened clip, 0 on failure
    double fromOpen = 0.0;     // frames a second from the file's open
    double cpuPerFrame = 0.0;  // processor seconds a frame
    double opening = 0.0;      // seconds to open the clip (ffmpeg's: its wall clock less its decode and start)
};

// The player's decoder from the opened clip to its end.
Run OursRun(const Clip& clip, int32_t cpus, Output output) {
    Run run;
    const double cpuBefore = ProcessSeconds();
    if (gFilmPriority) {
        // On a thread of its own, as a film thread: the helpers follow the main thread's priority.
        std::thread film([&] {
            SetCurrentThreadLowered(true);
            run.rate = OursRate(clip, cpus, output, run.opening);
        });
        film.join();
    } else {
        run.rate = OursRate(clip, cpus, output, run.opening);
    }
    if (run.rate > 0.0) {
        run.cpuPerFrame = (ProcessSeconds() - cpuBefore) / clip.frames;
        run.fromOpen = clip.frames / (clip.frames / run.rate + run.opening);
    }
    return run;
}

double SecondsOf(const std::vector<std::string>& arguments, std::string& errors) {
    const auto start = std::chrono::steady_clock::now();
    if (benchmedia::RunProgramCapturingErrors(arguments, errors) != 0) return 0.0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Frames a second by ffmpeg's own clock ("rtime=" of "-benchmark") and by the
// wall clock from its file's open.
Run FfmpegRun(const Clip& clip, int32_t cpus) {
    const std::vector<std::string> arguments = {
        "ffmpeg",   "-hide_banner",       "-nostdin", "-nostats", "-loglevel", "info", "-benchmark",
        "-threads", std::to_string(cpus), "-i",       clip.path,  "-f",        "null", "-"};
    std::string errors;
    Run run;
    const double startOnly = SecondsOf({"ffmpeg", "-hide_banner", "-version"}, errors);
    const double wall = SecondsOf(arguments, errors);
    const double seconds = benchmedia::FFmpegRealSeconds(errors);
    if (wall <= 0.0 || seconds <= 0.0) return run;
    run.rate = clip.frames / seconds;
    run.fromOpen = clip.frames / std::max(wall - startOnly, seconds);
    run.opening = std::max(wall - startOnly - seconds, 0.0);
    run.cpuPerFrame =
        (benchmedia::FFmpegBenchSeconds(errors, "utime") + benchmedia::FFmpegBenchSeconds(errors, "stime")) /
        clip.frames;
    return run;
}

struct Figures {
    double median = 0.0, low = 0.0, high = 0.0;
};

Figures FiguresOf(const std::vector<double>& values) {
    Figures figures;
    if (values.empty()) return figures;
    figures.median = benchstats::Median(values);
    figures.low = *std::min_element(values.begin(), values.end());
    figures.high = *std::max_element(values.begin(), values.end());
    return figures;
}

std::vector<double> RatiosOf(const std::vector<double>& ours, const std::vector<double>& reference) {
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size() && i < reference.size(); ++i) {
        if (reference[i] > 0.0) ratios.push_back(ours[i] / reference[i]);
    }
    return ratios;
}

struct Side {
    std::vector<double> rates, fromOpen, cpuPerFrame, openings;
    void Add(const Run& run) {
        rates.push_back(run.rate);
        fromOpen.push_back(run.fromOpen);
        cpuPerFrame.push_back(run.cpuPerFrame);
        openings.push_back(run.opening);
    }
};

void PrintClip(const Clip& clip, const Side& oursSide, const Side& planesSide, const Side& swscaleSide,
               const Side& ffmpegSide) {
    const Figures o = FiguresOf(oursSide.fromOpen), p = FiguresOf(planesSide.fromOpen),
                  f = FiguresOf(ffmpegSide.fromOpen);
    const Figures r = FiguresOf(RatiosOf(oursSide.fromOpen, ffmpegSide.fromOpen)),
                  rp = FiguresOf(RatiosOf(planesSide.fromOpen, ffmpegSide.fromOpen));
    const Figures own = FiguresOf(RatiosOf(oursSide.rates, ffmpegSide.rates)),
                  ownPlanes = FiguresOf(RatiosOf(planesSide.rates, ffmpegSide.rates)),
                  before = FiguresOf(RatiosOf(swscaleSide.rates, ffmpegSide.rates));
    // ffmpeg's processor time over ours, like the rates' ratio: above 1 where ours costs less.
    const Figures cpu = FiguresOf(RatiosOf(ffmpegSide.cpuPerFrame, oursSide.cpuPerFrame)),
                  cpuPlanes = FiguresOf(RatiosOf(ffmpegSide.cpuPerFrame, planesSide.cpuPerFrame));
    std::printf(
        "  %-20s from the open: RGB %6.1f (%6.1f-%6.1f)  planes %6.1f (%6.1f-%6.1f)  ffmpeg %6.1f (%6.1f-%6.1f) "
        "frames/s\n"
        "  %-20s ratio RGB %.3f (%.3f-%.3f)  goal >= %.2f: %s;  planes %.3f (%.3f-%.3f): %s\n"
        "  %-20s by ffmpeg's own clock: RGB %.3f (%.3f-%.3f), planes %.3f (%.3f-%.3f), swscale %.3f (%.3f-%.3f)  "
        "(opens in %.0f ms, ffmpeg in %.0f)\n"
        "  %-20s processor ms a frame: RGB %.1f, planes %.1f, ffmpeg %.1f; ffmpeg / ours %.3f (%.3f-%.3f), "
        "planes %.3f (%.3f-%.3f)\n",
        clip.title, o.median, o.low, o.high, p.median, p.low, p.high, f.median, f.low, f.high, "", r.median, r.low,
        r.high, kGoal, r.median >= kGoal ? "met" : "NOT MET", rp.median, rp.low, rp.high,
        rp.median >= kGoal ? "met" : "NOT MET", "", own.median, own.low, own.high, ownPlanes.median, ownPlanes.low,
        ownPlanes.high, before.median, before.low, before.high, 1000.0 * FiguresOf(oursSide.openings).median,
        1000.0 * FiguresOf(ffmpegSide.openings).median, "", 1000.0 * FiguresOf(oursSide.cpuPerFrame).median,
        1000.0 * FiguresOf(planesSide.cpuPerFrame).median, 1000.0 * FiguresOf(ffmpegSide.cpuPerFrame).median,
        cpu.median, cpu.low, cpu.high, cpuPlanes.median, cpuPlanes.low, cpuPlanes.high);
}

// Takes "--film-priority" out of the words.
void TakeFilmPriority(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kFilmPriority) == 0) {
            gFilmPriority = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
}

bool Chosen(const Clip& clip, int argc, char** argv) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i) {
        if (std::strstr(clip.title, argv[i]) != nullptr) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TakeFilmPriority(argc, argv);
    const int32_t cpus = static_cast<int32_t>(UsableHardwareThreads());
    std::string folder, error;
    benchmedia::PrivateBenchFolder("dovrane-bench-conversion-u", folder, error);
    for (Clip& clip : gClips) {
        if (error.empty() && Chosen(clip, argc, argv)) MakeClip(clip, folder, error);
    }
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const int rounds = benchstats::RoundsAsked("DOVRANE_BENCH_DECODE_ROUNDS", 3);
    const std::string before = benchmedia::LoadAverages();
    std::printf(
        "Decode to packed RGB and to planes against ffmpeg -threads %d -f null, %d usable CPUs, "
        "conversion on %d threads, %d rounds in turn%s\n",
        cpus, cpus, FFmpegDecoder::ConversionThreadsFor(cpus, 0), rounds,
        gFilmPriority ? ", ours below normal priority as the film threads" : "");
    for (const Clip& clip : gClips) {
        if (!Chosen(clip, argc, argv)) continue;
        Side ours, planes, swscale, ffmpeg;
        for (int round = 0; round < rounds; ++round) {
            ours.Add(OursRun(clip, cpus, Output::kRgb));
            ffmpeg.Add(FfmpegRun(clip, cpus));
            planes.Add(OursRun(clip, cpus, Output::kPlanes));
            swscale.Add(OursRun(clip, cpus, Output::kSwscaleRgb));
        }
        PrintClip(clip, ours, planes, swscale, ffmpeg);
        std::fflush(stdout);
    }
    std::printf("Load averages (1, 5, 15 min): before %s, after %s.\n", before.c_str(),
                benchmedia::LoadAverages().c_str());
    benchmark::Shutdown();
    return 0;
}
