// The CPU twin of a 3840 x 2160 ".kvbx" picture the graphics card would
// decode, against a plain DecodeImage of the same file, side by side in one
// run. The twin goes the way the player makes it: a request on the twin slot
// starts the "qj-kvor-cpu-twin" worker, which decodes the picture again as
// half floats and files the frame; the measure waits for its `done`. The
// plain side is the same DecodeImage call on the calling thread. The goal is
// a twin no slower than 1.1 x the plain decode.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/bench_folder.h"
#include "bench/bench_media.h"
#include "bench/bench_rates.h"
#include "codec/kvor_half.h"
#include "codec/kvor_result.h"
#include "codec/kvor_writer.h"
#include "media/decode/kvbx_gpu/kvbx_cpu_twin.h"
#include "media/gpu/kvor_gpu_blob.h"
#include "media/readers/picture_reader.h"

namespace {

constexpr uint32_t kWidth = 3840;
constexpr uint32_t kHeight = 2160;
constexpr double kGoal = 1.1;
constexpr const char* kTwin = "twin/kvbx_4k";
constexpr const char* kPlain = "decode_image/kvbx_4k";

std::string gPicture;

// A graded picture with some detail, so the coder has real work.
bool WritePicture(const std::string& path) {
    kvor::KvorWriter writer(kWidth, kHeight, 256);
    const uint32_t beauty = writer.addLayer("beauty", 4, 1, 0);
    std::vector<uint8_t> halves(std::size_t{kWidth} * kHeight * 4 * 2);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            for (uint32_t c = 0; c < 4; ++c) {
                const float value =
                    c == 3 ? 1.0f : 0.18f * (1.0f + static_cast<float>((x * (c + 1) + y * 3) % 257) / 128.0f);
                const uint16_t h = kvor::kvorFloatToHalf(value);
                std::memcpy(&halves[((std::size_t{y} * kWidth + x) * 4 + c) * 2], &h, 2);
            }
    return writer.setLayerPixels(beauty, halves) == KvorResult::Ok && writer.writeToFile(path) == KvorResult::Ok;
}

FrameDataPtr GpuFrameOf(const std::string& path, int32_t frame) {
    FrameDataPtr gpu = MakeFrameData();
    gpu->id = FrameID(path, frame, 0);
    gpu->kind = kFrameKindGpuOwnFormat;
    gpu->pixels = std::make_shared<std::vector<uint8_t>>();
    // The tile grid and a table, no code-block: the twin decodes the file.
    kvor::KvbxGpuJob job;
    job.width = kWidth;
    job.height = kHeight;
    job.tile_size = 1024;
    job.channels = 4;
    job.levels = 1;
    job.tiles.resize(((kWidth + 1023) / 1024) * ((kHeight + 1023) / 1024));
    job.luts.resize(1);
    WriteKvorGpuBlob(job, path, 0, true, 1.0f, *gpu->pixels);
    return gpu;
}

void MeasureTwin(benchmark::State& state) {
    CpuTwinSlot slot("qj-kvor-cpu-twin");
    std::mutex mutex;
    std::condition_variable finished;
    int32_t frame = 0;
    KvbxGpuJobFacts facts;
    for (auto _ : state) {
        const FrameDataPtr gpu = GpuFrameOf(gPicture, frame);
        ReadKvbxGpuJob(*gpu->pixels, facts);
        bool done = false;
        CpuTwinJob job{"frame " + std::to_string(frame++), KvorTwinMaker(*gpu, facts), [&] {
                           std::lock_guard lock(mutex);
                           done = true;
                           finished.notify_one();
                       }};
        RequestCpuTwin(slot, job);
        {
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return done; });
        }
        const FrameDataPtr twin = RequestCpuTwin(slot, job);
        if (!twin) {
            state.SkipWithError("the twin could not be made");
            return;
        }
        benchmark::DoNotOptimize(twin->pixels->data());
    }
    state.SetItemsProcessed(state.iterations());
}

void MeasurePlain(benchmark::State& state) {
    std::vector<uint8_t> pixels;
    for (auto _ : state) {
        const DecodeResult result = DecodeImage(gPicture, pixels, 0, 1.0f, 16, true, false, nullptr);
        if (!result.ok) {
            state.SkipWithError("the picture could not be decoded");
            return;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::string folder = benchmedia::TemporaryRoot() + "/dovrane-bench-twin-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        std::fprintf(stderr, "could not make a folder for the picture\n");
        return 1;
    }
    gPicture = folder + "/twin_3840x2160.kvbx";
    benchmedia::PrintProgressLine("writing " + gPicture);
    if (!WritePicture(gPicture)) {
        std::fprintf(stderr, "could not write %s\n", gPicture.c_str());
        std::filesystem::remove_all(folder);
        return 1;
    }
    benchmark::RegisterBenchmark(kTwin, MeasureTwin)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kPlain, MeasurePlain)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
    const std::string load_before = benchmedia::LoadAverages();
    benchmedia::RateCollector reporter(benchmedia::ConsoleOptions(), "items_per_second");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double twin = reporter.RateOf(kTwin), plain = reporter.RateOf(kPlain);
    std::printf("\nCPU twin of a %ux%u .kvbx picture against DecodeImage (half floats), load before %s, after %s\n",
                kWidth, kHeight, load_before.c_str(), benchmedia::LoadAverages().c_str());
    if (twin > 0.0 && plain > 0.0) {
        const double ratio = plain / twin;  // the twin's time over the plain decode's
        std::printf("  twin %.1f ms   plain %.1f ms   ratio %.3f (goal <= %.2f: %s)\n", 1000.0 / twin, 1000.0 / plain,
                    ratio, kGoal, ratio <= kGoal ? "met" : "NOT MET");
    }
    std::filesystem::remove_all(folder);
    benchmark::Shutdown();
    return 0;
}
