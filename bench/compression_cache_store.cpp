// The compression cache store against plain tools on a store of 1,000
// entries (2 copy files each): opening it (every manifest read and checked,
// the index loaded) against a python3 loop that parses every manifest, and
// purging it (link-refusing deletions through directory descriptors) against
// `rm -rf` of the same tree.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "bench/bench_folder.h"
#include "bench/bench_harness.h"
#include "media/cache/compression_cache.h"

namespace {

namespace fs = std::filesystem;

// Measures two pairs of store operations, ours and a plain tool's for each, and prints the ratio
// of their rates in entries per second. MakeStore has to succeed before a measure runs, because it
// sets the shared folder from which their paths are built. The two opening measures read the same
// source store in place, while each purging measure destroys a copy of its own, so the source
// survives for later iterations and runs.
constexpr const char* kRateCounter = "entries_per_s";
constexpr int kEntries = 1000;
constexpr const char* kOpen = "store_open_ours";
constexpr const char* kPython = "store_open_python_json";
constexpr const char* kPurge = "store_purge_ours";
constexpr const char* kRm = "store_purge_rm_rf";

std::string gFolder;

// Copy fingerprints never repeat across the store, since their second half counts on from entry to
// entry: entry 0 gets 1 and 2, entry 1 gets 3 and 4. The root folder must exist beforehand, as the
// marker file is written before any folder is made.
constexpr const char* kMakeStore = R"PY(
import json, os, sys
root = sys.argv[1]
open(os.path.join(root, '.dovrane-compression-cache'), 'w').write('{}')
for i in range(int(sys.argv[2])):
    eid = '%016x' % (i + 1)
    frames = os.path.join(root, 'entries', eid, 'frames')
    os.makedirs(frames, exist_ok=True)
    copies, listed = {}, []
    for n in range(2):
        fp = '%016x-%016x' % (4096, i * 2 + n + 1)
        open(os.path.join(frames, '%d.kvbx' % n), 'wb').write(b'k' * 4096)
        copies[fp] = {'source_size': 4096, 'file': '%d.kvbx' % n, 'bytes': 4096}
        listed.append({'n': n, 'file': 'plate.%04d.exr' % n, 'fp': fp, 'size': 4096, 'mtime': 0})
    m = {'schema': 'dovrane.compression-cache.manifest', 'version': 1,
         'fingerprint_scheme': 'fp1:size+fnv1a64(4KiB header,16x4KiB spread)', 'id': eid,
         'format': {'codec': 'kvor', 'quality': 97, 'encoder': 'bench'}, 'created': 0, 'last_read': 0,
         'pinned': False, 'copies': copies,
         'paths': [{'dir': '/shots/s%d' % i, 'pattern': 'plate.####.exr', 'first_seen': 0, 'last_seen': 0,
                    'frames': listed}]}
    open(os.path.join(root, 'entries', eid, 'manifest.json'), 'w').write(json.dumps(m, indent=1, sort_keys=True))
)PY";

constexpr const char* kParseAll = R"PY(
import json, os, sys
root = os.path.join(sys.argv[1], 'entries')
for name in os.listdir(root):
    with open(os.path.join(root, name, 'manifest.json')) as f:
        json.load(f)
)PY";

// For text that holds no single quote itself; spaces and dollar signs then reach the program
// unchanged.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The script written beside the store, so that no shell quoting touches it.
std::string PythonCommand(const char* name, const char* script, const std::string& arguments) {
    const std::string path = gFolder + "/" + name;
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the command can run. The arguments are passed on as they are, already quoted by the
    // caller.
    std::ofstream(path) << script;
    return "python3 " + Quoted(path) + " " + arguments;
}

bool MakeStore(std::string& error) {
    if (!benchmedia::PrivateBenchFolder("dovrane-bench-store-u", gFolder, error)) return false;
    const fs::path source = fs::path(gFolder) / "source";
    // An existing store is reused, so a change to kMakeStore or kEntries shows only once this
    // folder has been removed.
    if (fs::exists(source / "entries")) return true;
    benchmedia::PrintProgressLine("Writing a store of 1,000 entries...");
    fs::create_directories(source);
    fs::permissions(source, fs::perms::owner_all);
    const std::string command =
        PythonCommand("make_store.py", kMakeStore, Quoted(source.string()) + " " + std::to_string(kEntries));
    if (std::system(command.c_str()) != 0) {
        error = "python3 could not write the store";
        return false;
    }
    return true;
}

CompressionCachePolicy BenchPolicy() {
    CompressionCachePolicy policy;
    policy.run_worker = false;
    return policy;
}

void Report(benchmark::State& state, int64_t entries) {
    benchharness::KeepRate(state, kRateCounter, static_cast<double>(entries));
}

void OpenOurs(benchmark::State& state) {
    int64_t entries = 0;
    // The store lives inside the loop body, so its construction and destruction are timed along
    // with the opening.
    for (auto _ : state) {
        CompressionCache store(BenchPolicy(), {});
        if (!store.Open(gFolder + "/source")) {
            state.SkipWithError("the store did not open");
            break;
        }
        // Adds up over the iterations: five openings of 1,000 entries report 5,000.
        entries += static_cast<int64_t>(store.LockedEntryCount());
    }
    Report(state, entries);
}

void OpenPython(benchmark::State& state) {
    // Written once, outside the timed runs; starting the shell and the interpreter is part of each
    // run.
    const std::string command = PythonCommand("parse_all.py", kParseAll, Quoted(gFolder + "/source"));
    benchharness::MeasureProgramRuns(state, {"sh", "-c", command}, kRateCounter, kEntries, "python3 failed");
}

// A fresh copy of the store for each run of a purge, made with the timing
// paused (and left paused). False, with the run marked failed, when it could
// not be made.
bool CopyStoreUntimed(benchmark::State& state, const std::string& target) {
    state.PauseTiming();
    // With the target still present, cp would put the copy inside it, as target/source, instead of
    // at the target itself.
    fs::remove_all(target);
    if (std::system(("cp -a " + Quoted(gFolder + "/source") + " " + Quoted(target)).c_str()) == 0) return true;
    state.SkipWithError("cp -a failed");
    return false;
}

void PurgeOurs(benchmark::State& state) {
    const std::string target = gFolder + "/ours";
    int64_t entries = 0;
    for (auto _ : state) {
        if (!CopyStoreUntimed(state, target)) break;
        CompressionCache store(BenchPolicy(), {});
        store.Open(target);
        PurgeRequest all;
        all.scope = PurgeScope::kAll;
        // Copying and opening stay untimed; from here the purge counts, and so does the store's
        // destruction at the end of the iteration.
        state.ResumeTiming();
        entries += static_cast<int64_t>(store.Purge(all).removed.size());
    }
    fs::remove_all(target);
    Report(state, entries);
}

void PurgeRm(benchmark::State& state) {
    const std::string target = gFolder + "/rm";
    int64_t entries = 0;
    for (auto _ : state) {
        if (!CopyStoreUntimed(state, target)) break;
        state.ResumeTiming();
        // Only the entries folder goes, leaving the root and its marker file. The time includes
        // the shell that std::system starts.
        if (std::system(("rm -rf " + Quoted(target + "/entries")).c_str()) != 0) {
            state.SkipWithError("rm -rf failed");
            break;
        }
        // rm reports no count, so a successful run is credited with the full store.
        entries += kEntries;
    }
    fs::remove_all(target);
    Report(state, entries);
}

void PrintRatio(const benchmedia::RateCollector& rates, const char* what, const char* ours, const char* reference,
                double goal) {
    // A ratio of 0 means that a measure is missing, and then no line is printed.
    if (const double ratio = rates.RatioOf(ours, reference); ratio > 0.0)
        std::printf("%s = %.3f (goal >= %.2f: %s)\n", what, ratio, goal, benchharness::Verdict(ratio >= goal));
}

void Summary(const benchmedia::RateCollector& rates, const benchharness::RunLoads&) {
    std::printf("\n");
    PrintRatio(rates, "Store open of 1,000 entries: ours / python3 json", kOpen, kPython, 1.0);
    // A goal of 0.5 lets our purge take up to twice as long as rm: 30,000 against 50,000 entries
    // per second gives 0.600 and meets it.
    PrintRatio(rates, "Purge of 1,000 entries: ours / rm -rf", kPurge, kRm, 0.5);
}

}  // namespace

int main(int argc, char** argv) {
    return benchharness::RunRates(
        argc, argv,
        {kRateCounter, MakeStore,
         [] {
             // Real time is needed because the reference tools work in child processes, whose
             // effort this process's own CPU time would miss.
             benchharness::RegisterEach({{kOpen, OpenOurs}, {kPython, OpenPython}, {kPurge, PurgeOurs}, {kRm, PurgeRm}},
                                        [](auto* measure) { measure->UseRealTime()->MinTime(2.0); });
         },
         Summary});
}
