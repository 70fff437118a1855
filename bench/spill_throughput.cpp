// Throughput of the disk cache's spill files against a plain sequential
// write and read of the same bytes with dd, in one folder on the same disk.
// The spill side goes the way the player goes: frames queued as the RAM cache
// queues them on eviction and written by the "qj-disk-cache" writer, then
// read back with ReadSpillFile into pool buffers. Neither side calls fsync (the
// spill writer does not: spill files are a cache that can be rebuilt), so
// both measure what the file system and the page cache give a writer that
// leaves flushing to the kernel. One run prints the rates and the ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

#include "bench/bench_media.h"
#include "bench/bench_harness.h"
#include "media/cache/disk_cache.h"
#include "media/cache/memory_pool.h"
#include "model/frame_data.h"
#include "platform/folders.h"
#include "platform/private_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kFrames = 64;
constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr uint64_t kFrameBytes = uint64_t{kWidth} * kHeight * 4;  // 8-bit RGBA
constexpr uint64_t kTotalBytes = kFrameBytes * kFrames;
constexpr double kGoal = 0.8;

constexpr const char* kSpillWrite = "spill/write_queued";
constexpr const char* kDdWrite = "dd/write";
constexpr const char* kSpillRead = "spill/read_back";
constexpr const char* kDdRead = "dd/read";

std::string gFolder;     // private, removed at the end
std::string gPlainFile;  // dd's file beside the spill store
std::unique_ptr<DiskCache> gCache;
std::vector<FrameDataPtr> gFrames;  // each with a buffer of its own, as evicted frames have

FrameID KeyOf(int32_t frame) { return FrameID("/bench/shot_010/plate.mov", frame, 0); }

void MakeFrames() {
    for (int32_t i = 0; i < kFrames; ++i) {
        FrameDataPtr frame = MakeFrameData();
        frame->id = KeyOf(i);
        frame->width = kWidth;
        frame->height = kHeight;
        frame->gl_type = kGlUnsignedByte;
        frame->byte_size = static_cast<int64_t>(kFrameBytes);
        frame->pixels = std::make_shared<std::vector<uint8_t>>(kFrameBytes, static_cast<uint8_t>(i * 3 + 1));
        frame->source_signature = 42;
        frame->decode_ms = 30.0f;
        gFrames.push_back(std::move(frame));
    }
}

// Queues every frame and waits until the writer has written them all.
void SpillAll() {
    const uint64_t target = gCache->WrittenCount() + kFrames;
    for (const FrameDataPtr& frame : gFrames) gCache->QueueSpill(frame->id, frame);
    while (gCache->WrittenCount() < target) std::this_thread::sleep_for(std::chrono::microseconds(50));
}

void ReportBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kTotalBytes));
}

void RunDd(benchmark::State& state, const std::vector<std::string>& arguments) {
    if (benchmedia::RunProgram(arguments, benchmedia::ErrorOutput::Show) != 0) {
        state.SkipWithError("dd failed");
    }
}

void MeasureSpillWrite(benchmark::State& state) {
    for (auto _ : state) SpillAll();
    ReportBytes(state);
}

std::vector<std::string> DdWrite() {
    return {"dd",
            "if=/dev/zero",
            "of=" + gPlainFile,
            "bs=" + std::to_string(kFrameBytes),
            "count=" + std::to_string(kFrames),
            "status=none"};
}

void MeasureDdWrite(benchmark::State& state) {
    const std::vector<std::string> arguments = DdWrite();
    for (auto _ : state) RunDd(state, arguments);
    ReportBytes(state);
}

void MeasureSpillRead(benchmark::State& state) {
    MemoryPool pool(kTotalBytes);
    const FrameDataPtr frame = MakeFrameData();
    for (auto _ : state) {
        for (int32_t i = 0; i < kFrames; ++i) {
            if (!gCache->ReadSpillFile(KeyOf(i), frame, 1.0f, 42, &pool)) {
                state.SkipWithError("a spill file could not be read back");
                return;
            }
            pool.GiveBackBuffer(std::move(frame->pixels));
            frame->pixels.reset();
        }
    }
    ReportBytes(state);
}

void MeasureDdRead(benchmark::State& state) {
    const std::vector<std::string> arguments = {"dd", "if=" + gPlainFile, "of=/dev/null",
                                                "bs=" + std::to_string(kFrameBytes), "status=none"};
    for (auto _ : state) RunDd(state, arguments);
    ReportBytes(state);
}

void PrintComparison(const benchmedia::RateCollector& rates, const char* title, const char* ours,
                     const char* reference) {
    const double ours_rate = rates.RateOf(ours);
    const double reference_rate = rates.RateOf(reference);
    if (ours_rate <= 0.0 && reference_rate <= 0.0) return;
    std::printf("  %-6s spill %8.1f MB/s   dd %8.1f MB/s", title, ours_rate / 1e6, reference_rate / 1e6);
    if (ours_rate > 0.0 && reference_rate > 0.0) {
        const double ratio = ours_rate / reference_rate;
        std::printf("   ratio %.3f (goal >= %.2f: %s)", ratio, kGoal, benchharness::Verdict(ratio >= kGoal));
    }
    std::printf("\n");
}

void PrintSummary(const benchmedia::RateCollector& rates, const benchharness::RunLoads& loads) {
    std::printf("\nSpill files against dd, %d frames of %dx%d RGBA 8-bit (%.1f MB) in %s\n", kFrames, kWidth, kHeight,
                kTotalBytes / 1e6, gFolder.c_str());
    std::printf("Load averages (1, 5, 15 min): before %s, after %s.\n", loads.before.c_str(), loads.after.c_str());
    std::printf("No fsync on either side; reads come from the page cache when the bytes are still there.\n\n");
    PrintComparison(rates, "write", kSpillWrite, kDdWrite);
    PrintComparison(rates, "read", kSpillRead, kDdRead);
    std::fflush(stdout);
    gCache.reset();
    gFrames.clear();
    std::error_code ignored;
    fs::remove_all(gFolder, ignored);
}

// A fresh private folder beside the player's spill store, on the same disk,
// with every frame spilled into it and dd's file written beside them.
bool MakeBenchFolder(std::string& error) {
    const std::string base = UserCacheDir({});
    if (base.empty()) {
        error = "No user cache folder: set HOME or XDG_CACHE_HOME.";
        return false;
    }
    const PrivateFolderCheck parent = EnsurePrivateFolder(base + "/DovraneReview");
    if (!parent.usable) {
        error = parent.problem;
        return false;
    }
    std::string pattern = base + "/DovraneReview/bench-spill-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        error = "Could not make a folder in " + base + "/DovraneReview.";
        return false;
    }
    gFolder = pattern;
    gPlainFile = gFolder + "/plain.bin.dd";
    gCache = std::make_unique<DiskCache>(gFolder + "/store");
    if (!gCache->FolderIsUsable()) {
        error = "The spill folder " + gFolder + "/store is not usable.";
        return false;
    }
    MakeFrames();
    SpillAll();  // the read measures find every frame on disk
    if (benchmedia::RunProgram(DdWrite(), benchmedia::ErrorOutput::Show) != 0) {
        error = "dd could not write " + gPlainFile + ".";
        return false;
    }
    return true;
}

void RegisterMeasures() {
    benchharness::RegisterEach(
        {{kSpillWrite, MeasureSpillWrite},
         {kDdWrite, MeasureDdWrite},
         {kSpillRead, MeasureSpillRead},
         {kDdRead, MeasureDdRead}},
        [](auto* measure) { measure->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMillisecond); });
}

}  // namespace

int main(int argc, char** argv) {
    return benchharness::RunRates(argc, argv, {"bytes_per_second", MakeBenchFolder, RegisterMeasures, PrintSummary});
}
