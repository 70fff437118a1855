// A clip's whole sound track decoded by ExtractClipAudio (48 kHz stereo float,
// placed on the clip's timeline) against "ffmpeg -i clip -vn -ar 48000 -ac 2
// -f f32le -" writing the same samples to nowhere; wall time on both sides.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/bench_media.h"
#include "bench/bench_rates.h"
#include "media/decode/ffmpeg_decoder.h"
#include "platform/private_folder.h"
#include "playback/audio_clip_decode.h"

namespace {

constexpr const char* kRateCounter = "audio_s_per_s";
constexpr int32_t kSeconds = 600;  // a ten-minute clip
constexpr const char* kOurs = "audio_ExtractClipAudio";
constexpr const char* kFfmpeg = "audio_ffmpeg_f32le";

std::string gClip;

bool MakeClip(std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/dovrane-bench-audio-u" +
                               std::to_string(::geteuid());
    const PrivateFolderCheck check = EnsurePrivateFolder(folder);
    if (!check.usable) {
        error = check.problem;
        return false;
    }
    gClip = folder + "/tone_10min.mov";
    if (std::filesystem::exists(gClip)) return true;
    std::printf("Making a %d-second clip with AAC stereo sound at 48 kHz...\n", kSeconds);
    std::fflush(stdout);
    const std::string seconds = std::to_string(kSeconds);
    const int rc = benchmedia::RunProgram({"ffmpeg",
                                           "-loglevel",
                                           "error",
                                           "-y",
                                           "-f",
                                           "lavfi",
                                           "-i",
                                           "color=c=gray:s=320x180:r=24:d=" + seconds,
                                           "-f",
                                           "lavfi",
                                           "-i",
                                           "sine=frequency=440:sample_rate=48000:duration=" + seconds,
                                           "-f",
                                           "lavfi",
                                           "-i",
                                           "anoisesrc=a=0.05:r=48000:d=" + seconds,
                                           "-filter_complex",
                                           "[1][2]amerge=inputs=2[a]",
                                           "-map",
                                           "0:v",
                                           "-map",
                                           "[a]",
                                           "-c:v",
                                           "libx264",
                                           "-preset",
                                           "ultrafast",
                                           "-c:a",
                                           "aac",
                                           "-b:a",
                                           "192k",
                                           "-f",
                                           "mov",
                                           gClip + ".tmp"},
                                          benchmedia::ErrorOutput::Show);
    if (rc != 0 || std::rename((gClip + ".tmp").c_str(), gClip.c_str()) != 0) {
        error = "ffmpeg could not make the clip";
        return false;
    }
    return true;
}

void Ours(benchmark::State& state) {
    FFmpegDecoder decoder;
    if (!decoder.Open(gClip, 1, 1.0f, false)) {
        state.SkipWithError("the decoder could not open the clip");
        return;
    }
    std::vector<float> samples;
    std::vector<float> waveform;
    double seconds = 0.0;
    for (auto _ : state) {
        samples.clear();
        waveform.clear();
        if (!ExtractClipAudio(decoder, {&samples, &waveform, int64_t{kSeconds + 10} * 48000})) {
            state.SkipWithError("ExtractClipAudio failed");
            break;
        }
        if (samples.size() < static_cast<size_t>(kSeconds - 1) * 48000 * 2) {
            state.SkipWithError("the sound track came out short");
            break;
        }
        seconds += static_cast<double>(samples.size()) / (48000.0 * 2.0);
    }
    state.counters[kRateCounter] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}

void Ffmpeg(benchmark::State& state) {
    double seconds = 0.0;
    for (auto _ : state) {
        if (benchmedia::RunProgram({"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-threads", "1", "-i",
                                    gClip, "-vn", "-ar", "48000", "-ac", "2", "-f", "f32le", "-"}) != 0) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
        seconds += kSeconds;
    }
    state.counters[kRateCounter] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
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
    benchmark::RegisterBenchmark(kOurs, Ours)->UseRealTime()->Iterations(3);
    benchmark::RegisterBenchmark(kFfmpeg, Ffmpeg)->UseRealTime()->Iterations(3);
    benchmedia::RateCollector rates(benchmedia::ConsoleOptions(), kRateCounter);
    benchmark::RunSpecifiedBenchmarks(&rates);
    const double ours = rates.RateOf(kOurs), reference = rates.RateOf(kFfmpeg);
    std::printf("\nAudio extraction of a %d-second AAC stereo track; ours %.1f s of sound a second\n", kSeconds, ours);
    if (ours > 0.0 && reference > 0.0)
        std::printf("  ref %-48s %7.1f s/s  ratio %.3f (goal >= 0.80: %s)\n", "ffmpeg -vn -ar 48000 -ac 2 -f f32le -",
                    reference, ours / reference, ours / reference >= 0.8 ? "met" : "NOT MET");
    std::printf("  load averages: %s\n", benchmedia::LoadAverages().c_str());
    benchmark::Shutdown();
    return 0;
}
