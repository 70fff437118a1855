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
#include "bench/bench_folder.h"
#include "bench/bench_harness.h"
#include "playback/audio/audio_clip_decode.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"

namespace {

constexpr const char* kRateCounter = "audio_s_per_s";
// Sets the clip's length, the shortest result accepted and the length passed for each ffmpeg run,
// so these change together.
constexpr int32_t kSeconds = 600;  // a ten-minute clip
// These names both register the measures and look up their rates in Summary.
constexpr const char* kOurs = "audio_ExtractClipAudio";
constexpr const char* kFfmpeg = "audio_ffmpeg_f32le";

// Set by MakeClip and read by both measures as they run, so the clip must be prepared first.
std::string gClip;

bool MakeClip(std::string& error) {
    std::string folder;
    if (!benchmedia::PrivateBenchFolder("dovrane-bench-audio-u", folder, error)) return false;
    gClip = folder + "/tone_10min.mov";
    const std::string seconds = std::to_string(kSeconds);
    // All three sources get the same duration. The sine and the noise are mono, and amerge joins
    // them into one stereo track; the picture is there so that the file is a clip with video,
    // which ffmpeg's -vn then leaves out.
    return benchharness::MakeClipOnce(gClip, "Making a " + seconds + "-second clip with AAC stereo sound at 48 kHz...",
                                      {"-f",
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
                                       "mov"},
                                      error);
}

void Ours(benchmark::State& state) {
    FFmpegDecoder decoder;
    // Opened once ahead of the loop, so opening is not part of the measured time, and every pass
    // reuses the same decoder.
    if (!decoder.Open(gClip, 1, 1.0f, false)) {
        state.SkipWithError("the decoder could not open the clip");
        return;
    }
    std::vector<float> samples;
    std::vector<float> waveform;
    double seconds = 0.0;
    for (auto _ : state) {
        // Emptied before each pass so that nothing from the previous one can count towards the
        // length check or the rate.
        samples.clear();
        waveform.clear();
        // The last value is 610 * 48000 = 29,280,000, ten seconds' worth more than the clip lasts.
        if (!ExtractClipAudio(decoder, {&samples, &waveform, int64_t{kSeconds + 10} * 48000})) {
            state.SkipWithError("ExtractClipAudio failed");
            break;
        }
        // Allows one second to be missing: 599 * 48000 * 2 = 57,504,000 floats is the least
        // accepted. Without this check a decode that stopped early would pass for a fast one.
        if (samples.size() < static_cast<size_t>(kSeconds - 1) * 48000 * 2) {
            state.SkipWithError("the sound track came out short");
            break;
        }
        // Counts the sound actually delivered, two floats per frame: 57,600,000 floats make 600
        // seconds.
        seconds += static_cast<double>(samples.size()) / (48000.0 * 2.0);
    }
    benchharness::KeepRate(state, kRateCounter, seconds);
}

void Ffmpeg(benchmark::State& state) {
    // The arguments repeat our output format, 48 kHz stereo float, so both sides do the same
    // conversion. "-threads 1" stands before -i and so limits the decoder to one thread.
    benchharness::MeasureProgramRuns(state,
                                     {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-threads", "1", "-i",
                                      gClip, "-vn", "-ar", "48000", "-ac", "2", "-f", "f32le", "-"},
                                     kRateCounter, kSeconds, "ffmpeg failed");
}

void Summary(const benchmedia::RateCollector& rates, const benchharness::RunLoads& loads) {
    const double ours = rates.RateOf(kOurs), reference = rates.RateOf(kFfmpeg);
    std::printf("\nAudio extraction of a %d-second AAC stereo track; ours %.1f s of sound a second\n", kSeconds, ours);
    benchharness::PrintReferenceLine(48, "ffmpeg -vn -ar 48000 -ac 2 -f f32le -", ours, reference, "s/s", 0.8);
    std::printf("  load averages: %s\n", loads.after.c_str());
}

void RegisterMeasures() {
    // Real time is needed because ffmpeg works in a process of its own, whose CPU time the
    // benchmark thread's clock would miss. The count is fixed at three passes, so the library does
    // not search for one by repeating ten-minute decodes.
    benchharness::RegisterEach({{kOurs, Ours}, {kFfmpeg, Ffmpeg}},
                               [](auto* measure) { measure->UseRealTime()->Iterations(3); });
}

}  // namespace

int main(int argc, char** argv) {
    return benchharness::RunRates(argc, argv, {kRateCounter, MakeClip, RegisterMeasures, Summary});
}
