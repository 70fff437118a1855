// Motion JPEG at half size, as the reduced-size display reads it: the
// player's decoder (its JPEG path decodes straight to the smaller size)
// against ffmpeg decoding with "-lowres 1" and against ffmpeg decoding full
// pictures and scaling them down, all to a null output.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>
#include <string>
#include <vector>

#include "bench/bench_rates.h"
#include "media/decode/ffmpeg_decoder.h"
#include "platform/private_folder.h"

namespace {

constexpr const char* kFpsCounter = "fps";
constexpr int32_t kFrames = 120;
constexpr const char* kOurs = "mjpeg_half_ours";
constexpr const char* kLowres = "mjpeg_half_ffmpeg_lowres";
constexpr const char* kFullAndScale = "mjpeg_half_ffmpeg_full_then_scale";

std::string gClip;

bool MakeClip(std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/dovrane-bench-mjpeg-u" +
                               std::to_string(::geteuid());
    const PrivateFolderCheck check = EnsurePrivateFolder(folder);
    if (!check.usable) {
        error = check.problem;
        return false;
    }
    gClip = folder + "/grain_1080p.mov";
    if (std::FILE* existing = std::fopen(gClip.c_str(), "rb")) {
        std::fclose(existing);
        return true;
    }
    benchmedia::PrintProgressLine("Making a 1080p Motion JPEG clip of " + std::to_string(kFrames) + " frames...");
    // A test pattern with a little moving grain: flat pictures compress far
    // better than footage and would flatter every decoder.
    const std::string command = "ffmpeg -loglevel error -y -f lavfi -i 'testsrc2=s=1920x1080:r=24,noise=alls=12:allf=t' "
                                "-frames:v " + std::to_string(kFrames) + " -c:v mjpeg -q:v 3 -pix_fmt yuvj422p -f mov '" +
                                gClip + ".tmp' && mv '" + gClip + ".tmp' '" + gClip + "'";
    if (std::system(command.c_str()) != 0) {
        error = "ffmpeg could not make the Motion JPEG clip";
        return false;
    }
    return true;
}

void Ours(benchmark::State& state) {
    FFmpegDecoder decoder;
    std::vector<uint8_t> pixels;
    int64_t frames = 0;
    for (auto _ : state) {
        if (!decoder.Open(gClip, 1, 0.5f, false)) {
            state.SkipWithError("FFmpegDecoder could not open the clip.");
            break;
        }
        int32_t width = 0, height = 0, number = 0, read = 0;
        while (decoder.ReadNextFrame(pixels, width, height, number)) ++read;
        decoder.Close();
        if (read != kFrames || width != 960) {
            state.SkipWithError("FFmpegDecoder read a wrong number or size of frames.");
            break;
        }
        frames += read;
    }
    state.counters[kFpsCounter] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void Ffmpeg(benchmark::State& state, const std::string& middle) {
    const std::string command = "ffmpeg -hide_banner -nostdin -loglevel error " + middle + " -f null - ";
    int64_t frames = 0;
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ffmpeg failed.");
            break;
        }
        frames += kFrames;
    }
    state.counters[kFpsCounter] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void Summary(const benchmedia::RateCollector& rates) {
    const double ours = rates.RateOf(kOurs);
    const struct {
        const char* name;
        const char* label;
        double goal;
    } references[] = {{kLowres, "ffmpeg -lowres 1 -i clip -f null -", 0.8},
                      {kFullAndScale, "ffmpeg -i clip -vf scale=960:540 -pix_fmt rgb24 -f null -", 1.5}};
    std::printf("\nMotion JPEG 1080p at half size, %d frames; ours %.1f frames/s\n", kFrames, ours);
    for (const auto& reference : references) {
        const double rate = rates.RateOf(reference.name);
        if (ours <= 0.0 || rate <= 0.0) continue;
        std::printf("  ref %-60s %7.1f frames/s  ratio %.3f (goal >= %.2f: %s)\n", reference.label, rate, ours / rate,
                    reference.goal, ours / rate >= reference.goal ? "met" : "NOT MET");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::string error;
    if (!MakeClip(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // One decoding thread on every side: the comparison is of the decoding itself.
    benchmark::RegisterBenchmark(kOurs, Ours)->UseRealTime()->MinTime(3.0);
    benchmark::RegisterBenchmark(kLowres, [](benchmark::State& s) {
        Ffmpeg(s, "-threads 1 -lowres 1 -i '" + gClip + "'");
    })->UseRealTime()->MinTime(3.0);
    benchmark::RegisterBenchmark(kFullAndScale, [](benchmark::State& s) {
        Ffmpeg(s, "-threads 1 -i '" + gClip + "' -vf scale=960:540 -pix_fmt rgb24");
    })->UseRealTime()->MinTime(3.0);
    benchmedia::RateCollector rates(benchmedia::ConsoleOptions(), kFpsCounter);
    benchmark::RunSpecifiedBenchmarks(&rates);
    Summary(rates);
    benchmark::Shutdown();
    return 0;
}
