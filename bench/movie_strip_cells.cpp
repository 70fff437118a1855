// A timeline strip's 33 cells of a ten-second 1080p H.264 movie with one key
// frame (at the start), read the way the strip workers read them: one decoder
// reading on from cell to cell (a seek only where a key frame lies between),
// against each cell read on its own by a seek from the key frame (the reads
// before). Processor time and pictures decoded per strip, side by side;
// before the measures, every cell's picture is compared both ways byte for
// byte, and the run stops if one differs.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/bench_harness.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "playlist/movie_thumbnail_reader.h"
#include "playlist/row_thumbnail_worker.h"
#include "ui/timeline/timeline_filmstrip.h"

namespace {

constexpr const char* kStripsCounter = "strips";
constexpr const char* kOnePass = "movie_strip_cells_one_pass";
constexpr const char* kEachSeek = "movie_strip_cells_each_seek";
constexpr int32_t kCells = 33;

std::string gClip;
std::vector<int32_t> gCells;
uint64_t gDecoded[2] = {};         // pictures decoded by one strip: one pass, each seek
double gProcessorSeconds[2] = {};  // processor time of one strip, the same

double ProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The cells a strip of kCells cells asks, left to right, as the filmstrip snaps them.
std::vector<int32_t> StripCells(int32_t frames) {
    std::vector<int32_t> cells;
    for (int32_t i = 0; i < kCells; ++i) {
        const int32_t frame =
            SnapFilmstripFrame(FilmstripCellFrame(i, 1.0f, static_cast<float>(kCells), frames), true, frames, frames);
        if (cells.empty() || cells.back() != frame) cells.push_back(frame);
    }
    return cells;
}

// Every cell read with one reader; the decoded count in `decoded`.
std::vector<FloatThumbnail> ReadOnePass(uint64_t& decoded) {
    MovieThumbnailReader reader;
    std::vector<FloatThumbnail> pictures;
    for (const int32_t frame : gCells) pictures.push_back(reader.Read(gClip, frame, {}));
    decoded = reader.FramesDecoded();
    return pictures;
}

// Every cell opened and sought on its own by a seek for the shown frame.
std::vector<FloatThumbnail> ReadEachSeek(uint64_t& decoded) {
    std::vector<FloatThumbnail> pictures;
    decoded = 0;
    for (const int32_t frame : gCells) {
        FFmpegDecoder decoder;
        decoder.noAudio = true;
        std::vector<uint8_t> bytes;
        int32_t width = 0, height = 0, number = -1;
        if (!decoder.Open(gClip, 1, kMovieThumbnailScale, false) || !decoder.SeekToShownFrame(frame, {}) ||
            !decoder.DecodeNextFrame(bytes, width, height, number)) {
            pictures.emplace_back();
            continue;
        }
        decoded += decoder.framesDecoded;
        const size_t area = static_cast<size_t>(width) * static_cast<size_t>(height);
        pictures.push_back(ThumbnailFromDecodedBytes(bytes, width, height, bytes.size() >= area * 4 ? 4 : 3));
    }
    return pictures;
}

template <int Way>
void Measure(benchmark::State& state) {
    uint64_t decoded = 0;
    double spent = 0.0;
    int64_t strips = 0;
    for (auto _ : state) {
        const double before = ProcessorSeconds();
        const std::vector<FloatThumbnail> pictures = Way == 0 ? ReadOnePass(decoded) : ReadEachSeek(decoded);
        spent += ProcessorSeconds() - before;
        ++strips;
        benchmark::DoNotOptimize(pictures.data());
    }
    gDecoded[Way] = decoded;
    gProcessorSeconds[Way] = strips > 0 ? spent / static_cast<double>(strips) : 0.0;
    benchharness::KeepIterationRate(state, kStripsCounter);
}

bool MakeClipAndMeasures(std::string& error) {
    std::string folder;
    if (!benchmedia::PrivateBenchFolder("dovrane-bench-strip-cells-u", folder, error)) return false;
    gClip = folder + "/long_gop_1080p.mp4";
    if (!benchharness::MakeClipOnce(gClip, "Making a ten-second 1080p H.264 clip with one key frame...",
                                    {"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=24:d=10", "-c:v", "libx264", "-g",
                                     "1000", "-pix_fmt", "yuv420p", "-f", "mp4"},
                                    error))
        return false;
    FFmpegDecoder probe;
    if (!probe.Open(gClip, 1, kMovieThumbnailScale, false)) {
        error = "the decoder could not open " + gClip;
        return false;
    }
    gCells = StripCells(static_cast<int32_t>(probe.frameCount));
    uint64_t decoded = 0;
    const std::vector<FloatThumbnail> one_pass = ReadOnePass(decoded);
    const std::vector<FloatThumbnail> each_seek = ReadEachSeek(decoded);
    for (size_t i = 0; i < gCells.size(); ++i) {
        if (one_pass[i].empty() || one_pass[i].rgba != each_seek[i].rgba) {
            error = "cell frame " + std::to_string(gCells[i]) + " differs between the two reads";
            return false;
        }
    }
    benchmark::RegisterBenchmark(kOnePass, Measure<0>)->UseRealTime()->MinTime(3.0);
    benchmark::RegisterBenchmark(kEachSeek, Measure<1>)->UseRealTime()->MinTime(3.0);
    return true;
}

void Summary(const benchmedia::RateCollector& rates, const benchharness::RunLoads&) {
    std::printf("\n%zu cells of a ten-second 1080p H.264 movie with one key frame, one decoding thread\n",
                gCells.size());
    std::printf("  one pass: %.1f ms of processor a strip, %llu pictures decoded\n", gProcessorSeconds[0] * 1000.0,
                static_cast<unsigned long long>(gDecoded[0]));
    std::printf("  each cell sought: %.1f ms of processor a strip, %llu pictures decoded\n",
                gProcessorSeconds[1] * 1000.0, static_cast<unsigned long long>(gDecoded[1]));
    benchharness::PrintReferenceLine(40, "each cell sought from the key frame", rates.RateOf(kOnePass),
                                     rates.RateOf(kEachSeek), "strips/s", 2.0);
}

}  // namespace

int main(int argc, char** argv) {
    return benchharness::RunRates(argc, argv, {kStripsCounter, MakeClipAndMeasures, {}, Summary});
}
