// Timeline thumbnails of a 1080p H.264 movie against ffmpeg: 200 frames read
// the way the strip maker reads them (one decoding thread, the decoder's
// reduced output, each picture sampled down to 160 wide), against ffmpeg
// decoding the same 200 frames on one thread and scaling them to 160 x 90.
// The goal: no slower than ffmpeg.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_media.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "playlist/row_thumbnail_worker.h"

namespace {

// Times two ways of making the same number of small pictures from one shared clip, which is
// prepared by whichever benchmark runs first. Both publish their result in a counter named "rate",
// in pictures per second, so the two can be compared directly. A step that fails ends its
// benchmark with an error instead of a rate.
constexpr int32_t kThumbnails = 200;
constexpr const char* kOurs = "strip_maker_200_thumbnails";
constexpr const char* kReference = "ffmpeg_200_frames_scaled_to_160";

// The clip is prepared once per process and the outcome is kept, so after a failure later calls
// return null without trying again.
const benchmedia::GeneratedMedia* Media() {
    static benchmedia::GeneratedMedia media;
    static bool ready = [] {
        std::string error;
        const bool ok = benchmedia::PrepareMedia(
            media, error, [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
        if (!ok) std::fprintf(stderr, "no media: %s\n", error.c_str());
        return ok;
    }();
    return ready ? &media : nullptr;
}

void StripMaker(benchmark::State& state) {
    const benchmedia::GeneratedMedia* media = Media();
    if (media == nullptr) return state.SkipWithError("the clip could not be made");
    for (auto _ : state) {
        // Opened anew in each iteration, so the opening is timed here just as ffmpeg's start-up is
        // on the other side.
        FFmpegDecoder decoder;
        decoder.noAudio = true;
        if (!decoder.Open(media->h264Clip, 1, kMovieThumbnailScale, false)) return state.SkipWithError("open failed");
        int32_t made = 0;
        for (int32_t frame = 0; frame < kThumbnails; ++frame) {
            std::vector<uint8_t> bytes;
            int32_t width = 0, height = 0, number = -1;
            // A failed read is only passed over here; it leaves `made` short, and the check after
            // the loop then rejects the run.
            if (!decoder.ReadFrameAt(frame, bytes, width, height, number, [] { return true; })) continue;
            const size_t area = static_cast<size_t>(width) * static_cast<size_t>(height);
            // The channel count comes from the buffer's size: at 480 x 270 the area is 129,600, so
            // 518,400 bytes mean 4 channels and 388,800 mean 3.
            const FloatThumbnail picture =
                ThumbnailFromDecodedBytes(bytes, width, height, bytes.size() >= area * 4 ? 4 : 3);
            made += picture.empty() ? 0 : 1;
        }
        if (made != kThumbnails) return state.SkipWithError("not every thumbnail was made");
    }
    // The count is multiplied by the iterations and divided by the elapsed time: 5 iterations in 2
    // s give 500 a second.
    state.counters["rate"] = benchmark::Counter(kThumbnails, benchmark::Counter::kIsIterationInvariantRate);
}

void Ffmpeg(benchmark::State& state) {
    const benchmedia::GeneratedMedia* media = Media();
    if (media == nullptr) return state.SkipWithError("the clip could not be made");
    for (auto _ : state) {
        // Standing before -i, the thread limit applies to the decoding; the null output discards
        // the scaled frames, so no encoding or file writing is timed.
        const int code = benchmedia::RunProgram({"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-threads",
                                                 "1", "-i", media->h264Clip, "-frames:v", std::to_string(kThumbnails),
                                                 "-vf", "scale=160:90", "-f", "null", "-"});
        if (code != 0) return state.SkipWithError("ffmpeg failed");
    }
    state.counters["rate"] = benchmark::Counter(kThumbnails, benchmark::Counter::kIsIterationInvariantRate);
}

// Wall time is needed because ffmpeg works in a process of its own, whose CPU time this one's
// would not include.
BENCHMARK(StripMaker)->Name(kOurs)->UseRealTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(Ffmpeg)->Name(kReference)->UseRealTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
