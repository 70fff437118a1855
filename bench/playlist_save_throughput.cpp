// Saving a playlist of 1,000 rows with notes: the player's writer against
// Python's json.dump(indent=4) of the same document, side by side (goal:
// within 2x), and the longest wait another thread has on the rows' lock
// while saves run (goal: at most 50 ms).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

#include "bench/bench_media.h"
#include "bench/bench_folder.h"
#include "bench/bench_harness.h"
#include "model/playlist_item_note.h"
#include "platform/private_folder.h"
#include "playlist/playlist_manager.h"

namespace {

// The benchmarks file their rate under this name and the collector in main looks it up by the same
// one, so both must use this constant.
constexpr const char* kRateCounter = "saves_per_s";
// These two names register the benchmarks and later find their rates for the summary.
constexpr const char* kOurs = "playlist_save_ours";
constexpr const char* kPython = "playlist_save_python_json_dump";
constexpr int kRows = 1000;

// Python's own timer around json.dump of the document our writer saved.
constexpr const char* kDumpScript =
    "import sys, time, json\n"
    "d = json.load(open(sys.argv[1]))\n"
    "f = open(sys.argv[2], 'w')\n"
    "t = time.perf_counter(); json.dump(d, f, indent=4); f.close(); print(time.perf_counter() - t)\n";

// Filled before the benchmarks start, then shared by the saving thread and the watcher.
PlaylistManager gPlaylist;
std::string gFolder;
// Written by the watcher and read by main for the summary. It is never reset, so it covers every
// call of Ours, including the shorter trial runs the library makes to choose an iteration count.
std::atomic<double> gLongestWaitMs{0.0};

void FillPlaylist() {
    for (int r = 0; r < kRows; ++r) {
        PlaylistItem row = PlaylistItemForPath("/shows/abc/sq010/sh" + std::to_string(r) + "_comp_v003.mov");
        row.notes = "Soften the grain in the sky by a stop; the edge flickers at frame " + std::to_string(1001 + r);
        SetNoteEditBuffer(row, row.notes);
        gPlaylist.AppendRowAsIs(row);
    }
}

// Takes the rows' lock again and again while `running`, keeping the longest wait.
void WatchTheLock(const std::atomic<bool>& running) {
    while (running.load()) {
        const auto asked = std::chrono::steady_clock::now();
        { std::lock_guard<std::recursive_mutex> lock(gPlaylist.RowMutex); }
        // The lock is already released here, so this is the time spent getting it. A hold that
        // begins during the sleep below is seen late: one of 10 ms may be measured as about 9.8
        // ms.
        const double waited =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
        // The load and the store are separate steps, which is enough because only one watcher runs
        // at a time.
        if (waited > gLongestWaitMs.load()) gLongestWaitMs.store(waited);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void Ours(benchmark::State& state) {
    const std::string path = gFolder + "/review.qjl";
    std::atomic<bool> running{true};
    // std::thread copies its arguments and an atomic cannot be copied, hence the reference;
    // `running` must outlive the thread, which the join below ensures.
    std::thread watcher(WatchTheLock, std::cref(running));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!gPlaylist.SaveToFile(path)) {
            state.SkipWithError("the playlist could not be saved");
            // Leaves the loop rather than the function, so the watcher is still stopped and
            // joined; destroying a thread that is still joinable would end the program.
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Must come before the join, which would otherwise wait forever on the watcher's loop.
    running.store(false);
    watcher.join();
    benchharness::KeepIterationRate(state, kRateCounter);
}

void Python(benchmark::State& state) {
    const std::string source = gFolder + "/review.qjl";
    const std::string target = gFolder + "/python.json";
    for (auto _ : state) {
        std::string output;
        // The script prints only the seconds spent in json.dump and the close, so Python's
        // start-up and its reading of the document stay out of the comparison.
        if (benchmedia::RunProgramCapturing({"python3", "-c", kDumpScript, source, target}, output, true) != 0) {
            state.SkipWithError("python3 could not write the document");
            break;
        }
        state.SetIterationTime(std::strtod(output.c_str(), nullptr));
    }
    benchharness::KeepIterationRate(state, kRateCounter);
}

bool MakeFolder() {
    std::string problem;
    if (benchmedia::PrivateBenchFolder("dovrane-bench-playlist-u", gFolder, problem)) return true;
    std::fprintf(stderr, "%s\n", problem.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the library's own flags, so whatever is left is a mistake
    // and ends the run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!MakeFolder()) return 1;
    FillPlaylist();
    // Ours first: Python reads the document it saved.
    benchmark::RegisterBenchmark(kOurs, Ours)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
    benchmark::RegisterBenchmark(kPython, Python)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
    benchmedia::RateCollector rates(benchmedia::ConsoleOptions(), kRateCounter);
    benchmark::RunSpecifiedBenchmarks(&rates);
    const double ours = rates.RateOf(kOurs), python = rates.RateOf(kPython);
    // Both rates are needed, so a run filtered to one benchmark prints no summary. These are saves
    // per second, so within 2x in time means at least half of Python's rate: 20 against 30 gives
    // 0.667, which meets the goal.
    if (ours > 0.0 && python > 0.0)
        std::printf(
            "\nSaving %d rows: ours / json.dump = %.3f (goal >= 0.5: %s); longest wait on the rows' lock "
            "%.1f ms (goal <= 50: %s); load %s\n",
            kRows, ours / python, ours >= 0.5 * python ? "met" : "NOT MET", gLongestWaitMs.load(),
            gLongestWaitMs.load() <= 50.0 ? "met" : "NOT MET", benchmedia::LoadAverages().c_str());
    benchmark::Shutdown();
    return 0;
}
