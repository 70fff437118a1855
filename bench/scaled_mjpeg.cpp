// Motion JPEG at half size, as the reduced-size display reads it: the
// player's decoder, set up as a track's film thread sets it, against ffmpeg
// decoding with "-lowres 1" and against ffmpeg decoding full pictures and
// scaling them down, all to a null output, ffmpeg on one thread: its
// Motion-JPEG decoder has no threads, and more only slowed its scaling on a
// loaded machine (19.8 to 32.9 frames/s on 13 against 40 to 48 on one), so
// one is its best. Two clips: 4:4:4,
// which the player's JPEG path decodes straight to the smaller size, and
// 4:2:2, which that path leaves to the general decoder (it takes only pictures
// it decodes as that decoder would), several pictures at once, then scaled.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/bench_harness.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "platform/threads.h"

namespace {

constexpr const char* kFpsCounter = "fps";
constexpr int32_t kFrames = 120;

struct Clip {
    const char* chroma;  // the ffmpeg pixel format it is made in
    const char* note;    // which path of the player's decoder reads it
    std::string path;
};

Clip gClips[] = {{"yuvj444p", "the JPEG path's scaled decode", {}},
                 {"yuvj422p", "the general decoder: pictures several at once, then scaled", {}}};

std::string MeasureName(const Clip& clip, const char* side) {
    return std::string("mjpeg_half_") + side + "_" + clip.chroma;
}

bool MakeClip(Clip& clip, std::string& error) {
    std::string folder;
    if (!benchmedia::PrivateBenchFolder("dovrane-bench-mjpeg-u", folder, error)) return false;
    clip.path = folder + "/grain_1080p_" + clip.chroma + ".mov";
    // A test pattern with a little moving grain: flat pictures compress far
    // better than footage and would flatter every decoder.
    return benchharness::MakeClipOnce(
        clip.path,
        "Making a 1080p " + std::string(clip.chroma) + " Motion JPEG clip of " + std::to_string(kFrames) + " frames...",
        {"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=24,noise=alls=12:allf=t", "-frames:v", std::to_string(kFrames),
         "-c:v", "mjpeg", "-q:v", "3", "-pix_fmt", clip.chroma, "-f", "mov"},
        error);
}

void Ours(benchmark::State& state, const Clip& clip) {
    FFmpegDecoder decoder;
    decoder.manyThreads = true;
    std::vector<uint8_t> pixels;
    int64_t frames = 0;
    for (auto _ : state) {
        if (!decoder.Open(clip.path, 1, 0.5f, false)) {
            state.SkipWithError("FFmpegDecoder could not open the clip.");
            break;
        }
        decoder.SetConversionThreads(
            FFmpegDecoder::ConversionThreadsFor(static_cast<int32_t>(UsableHardwareThreads()), 0));
        int32_t width = 0, height = 0, number = 0, read = 0;
        while (decoder.ReadNextFrame(pixels, width, height, number)) ++read;
        decoder.Close();
        if (read != kFrames || width != 960) {
            state.SkipWithError("FFmpegDecoder read a wrong number or size of frames.");
            break;
        }
        frames += read;
    }
    benchharness::KeepRate(state, kFpsCounter, static_cast<double>(frames));
}

void Ffmpeg(benchmark::State& state, const std::string& middle) {
    const std::string command = "ffmpeg -hide_banner -nostdin -loglevel error " + middle + " -f null - ";
    benchharness::MeasureProgramRuns(state, {"sh", "-c", command}, kFpsCounter, kFrames, "ffmpeg failed.");
}

void Summary(const benchmedia::RateCollector& rates, const Clip& clip) {
    const double ours = rates.RateOf(MeasureName(clip, "ours"));
    const struct {
        const char* name;
        const char* label;
        double goal;
    } references[] = {{"ffmpeg_lowres", "ffmpeg -lowres 1 -i clip -f null -", 0.8},
                      {"ffmpeg_full_then_scale", "ffmpeg -i clip -vf scale=960:540 -pix_fmt rgb24 -f null -", 1.5}};
    std::printf("\nMotion JPEG 1080p %s at half size (%s), %d frames; ours %.1f frames/s\n", clip.chroma, clip.note,
                kFrames, ours);
    for (const auto& reference : references) {
        benchharness::PrintReferenceLine(60, reference.label, ours, rates.RateOf(MeasureName(clip, reference.name)),
                                         "frames/s", reference.goal);
    }
}

bool MakeClipsAndMeasures(std::string& error) {
    for (Clip& clip : gClips) {
        if (!MakeClip(clip, error)) return false;
        const Clip* c = &clip;
        const std::string threads = "-threads 1";
        benchmark::RegisterBenchmark(MeasureName(clip, "ours").c_str(), [c](benchmark::State& s) { Ours(s, *c); })
            ->UseRealTime()
            ->MinTime(3.0);
        benchmark::RegisterBenchmark(
            MeasureName(clip, "ffmpeg_lowres").c_str(),
            [c, threads](benchmark::State& s) { Ffmpeg(s, threads + " -lowres 1 -i '" + c->path + "'"); })
            ->UseRealTime()
            ->MinTime(3.0);
        benchmark::RegisterBenchmark(MeasureName(clip, "ffmpeg_full_then_scale").c_str(),
                                     [c, threads](benchmark::State& s) {
                                         Ffmpeg(s, threads + " -i '" + c->path + "' -vf scale=960:540 -pix_fmt rgb24");
                                     })
            ->UseRealTime()
            ->MinTime(3.0);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    return benchharness::RunRates(argc, argv,
                                  {kFpsCounter,
                                   MakeClipsAndMeasures,
                                   {},
                                   [](const benchmedia::RateCollector& rates, const benchharness::RunLoads&) {
                                       for (const Clip& clip : gClips) Summary(rates, clip);
                                   }});
}
