// Copying a folder tree of 1,000 files (1 GiB in all, in 10 subfolders) with
// the player's owner-only, link-refusing copy against `cp -r` of the same tree.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/bench_folder.h"
#include "bench/bench_harness.h"
#include "platform/folder_tree_copy.h"

namespace {

namespace fs = std::filesystem;

// Report stores the rate under this name and main hands the same name to the harness, so the two
// must agree.
constexpr const char* kRateCounter = "files_per_s";
constexpr int kFiles = 1000;
constexpr std::size_t kFileBytes = 1 << 20;
constexpr const char* kOurs = "tree_copy_ours";
constexpr const char* kCp = "tree_copy_cp_r";

// Set by MakeTree and read by everything after it, so the preparation step has to run before any
// measure.
std::string gFolder;

// Writes the source tree, or keeps the one a finished earlier run left in the same folder.
bool MakeTree(std::string& error) {
    if (!benchmedia::PrivateBenchFolder("dovrane-bench-tree-u", gFolder, error)) return false;
    const fs::path source = fs::path(gFolder) / "source";
    // The mark is written after the last file, so a tree cut short by an interrupted run lacks it
    // and is written again.
    if (fs::exists(source / "done")) return true;
    benchmedia::PrintProgressLine("Writing 1,000 files of 1 MiB...");
    std::vector<char> bytes(kFileBytes);
    // Fills the buffer with a varied pattern instead of zeros: index 0 gives 0, index 1 gives
    // 2654435761 >> 13 = 324027, whose low byte is 187. Every file gets this same content.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    for (int i = 0; i < kFiles; ++i) {
        // Spreads the files evenly by the last digit of their number, 100 to a folder: file0,
        // file10 and file20 all land in part0.
        const fs::path folder = source / ("part" + std::to_string(i % 10));
        fs::create_directories(folder);
        std::ofstream(folder / ("file" + std::to_string(i) + ".bin"), std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::ofstream(source / "done") << "1";
    return true;
}

// Reads every source file once: a tree left unread since an earlier run is
// off the page cache, and whichever copy ran first would read it from the
// disk alone (ours at 0.07 of cp's rate once, 1.2 the run after).
void WarmTree() {
    std::vector<char> bytes(kFileBytes);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(gFolder) / "source")) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        // A full read succeeds and the next one meets the end of the file, which stops the loop. A
        // file shorter than the buffer is read whole by the first call, though that call reports
        // failure.
        while (file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {}
    }
}

void Report(benchmark::State& state, int64_t files) {
    benchharness::KeepRate(state, kRateCounter, static_cast<double>(files));
}

// Times the player's copy and counts files from the copy's own counters, not from the expected
// number.
void Ours(benchmark::State& state) {
    const std::string target = gFolder + "/ours";
    int64_t files = 0;
    for (auto _ : state) {
        benchharness::ClearUntimed(state, target, false);
        // New for each pass, so the count added below is that of one copy and not a running total.
        FolderCopyCounters counters;
        std::string error;
        if (!CopyFolderTree(gFolder + "/source", target, false, FolderCopyPlan{}, counters, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        files += static_cast<int64_t>(counters.files) - 1;  // the "done" mark is not one of the thousand
    }
    // Runs after a failed pass too, so a partial copy does not stay on the disk. It comes after
    // the loop and is not timed.
    fs::remove_all(target);
    Report(state, files);
}

void Cp(benchmark::State& state) {
    const std::string target = gFolder + "/cp";
    // The quotes keep a folder path with spaces as one argument for the shell.
    const std::string command = "cp -r '" + gFolder + "/source' '" + target + "'";
    int64_t files = 0;
    for (auto _ : state) {
        // The target must be gone before each copy: given an existing folder, cp -r would put the
        // tree inside it as cp/source instead of making it the copy.
        benchharness::ClearUntimed(state, target, false);
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("cp -r failed");
            break;
        }
        // cp reports no count, so a successful pass is taken as the full thousand, which matches
        // the other side once its mark file is taken off.
        files += kFiles;
    }
    fs::remove_all(target);
    Report(state, files);
}

}  // namespace

int main(int argc, char** argv) {
    return benchharness::RunRates(
        argc, argv,
        {kRateCounter,
         [](std::string& error) {
             // The order matters: MakeTree sets the folder that WarmTree walks. A failure returns
             // before any measuring, with the reason in error.
             if (!MakeTree(error)) return false;
             WarmTree();
             return true;
         },
         [] {
             // Real time is needed for a fair comparison, since cp works in a child process whose
             // processor time is not this thread's.
             benchharness::RegisterEach({{kOurs, Ours}, {kCp, Cp}},
                                        [](auto* measure) { measure->UseRealTime()->MinTime(3.0); });
         },
         [](const benchmedia::RateCollector& rates, const benchharness::RunLoads&) {
             // A ratio of files per second, so higher is better: 700 against 1,000 gives 0.700 and
             // just meets the goal. Without a ratio above zero nothing is printed.
             if (const double ratio = rates.RatioOf(kOurs, kCp); ratio > 0.0)
                 std::printf("\nCopy of 1,000 files (1 GiB): ours / cp -r = %.3f (goal >= 0.70: %s)\n", ratio,
                             benchharness::Verdict(ratio >= 0.7));
         }});
}
