// Reading a 4 MiB colour correction collection of 10,000 corrections into
// its corrections: the player's CDL reader against `xmllint --noout` (which
// only checks that the file is well formed) on the same bytes. Ours times the
// parse of the text already in memory; xmllint is timed around its whole run,
// as a user would meet it. Goal: ours within 3 times xmllint's time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "bench/bench_media.h"
#include "bench/bench_rates.h"
#include "colour/cdl/cdl_file.h"
#include "platform/private_folder.h"

namespace {

constexpr const char* kRateCounter = "files_per_s";
constexpr const char* kOurs = "cdl_document_ours";
constexpr const char* kXmllint = "cdl_document_xmllint";
constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kGoalFactor = 3.0;

std::string gDocument;
std::string gPath;

std::string Triple(int i, int k) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f %.6f %.6f", 1.0 + 0.001 * (i % 97), 0.01 * k, 1.0 - 0.0005 * (i % 31));
    return text;
}

// 10,000 corrections, each padded with a description so the file comes just
// under the reader's 4 MiB limit.
std::string MakeCollection() {
    const std::size_t per_correction = (kCdlFileLimitBytes - 4096) / kCdlMaxCorrections;
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ColorCorrectionCollection xmlns=\"urn:ASC:CDL:v1.01\">\n";
    for (int i = 0; i < static_cast<int>(kCdlMaxCorrections); ++i) {
        std::string one = "  <ColorCorrection id=\"sh" + std::to_string(i) + "\">\n";
        one += "    <SOPNode>\n      <Slope>" + Triple(i, 0) + "</Slope>\n      <Offset>" + Triple(i, 1) +
               "</Offset>\n      <Power>" + Triple(i, 2) + "</Power>\n    </SOPNode>\n";
        one += "    <SatNode><Saturation>0.95</Saturation></SatNode>\n";
        const std::string close = "  </ColorCorrection>\n";
        const std::string open = "    <Description>", end = "</Description>\n";
        const std::size_t used = one.size() + close.size() + open.size() + end.size();
        if (used < per_correction) one += open + std::string(per_correction - used, 'x') + end;
        text += one + close;
    }
    return text + "</ColorCorrectionCollection>\n";
}

bool WriteCollection(std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/dovrane-bench-cdl-u" +
                               std::to_string(::geteuid());
    const PrivateFolderCheck check = EnsurePrivateFolder(folder);
    if (!check.usable) {
        error = check.problem;
        return false;
    }
    gDocument = MakeCollection();
    if (gDocument.size() > kCdlFileLimitBytes) {
        error = "the collection came out larger than the reader's limit";
        return false;
    }
    gPath = folder + "/shots.ccc";
    std::ofstream(gPath, std::ios::binary).write(gDocument.data(), static_cast<std::streamsize>(gDocument.size()));
    return true;
}

void Report(benchmark::State& state) {
    state.counters[kRateCounter] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void Ours(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CdlDocument document;
        std::string error;
        if (!ReadCdlDocument(gDocument, document, error) || document.corrections.size() != kCdlMaxCorrections) {
            state.SkipWithError(error.empty() ? "not every correction was read" : error.c_str());
            break;
        }
        benchmark::DoNotOptimize(document.corrections.back().values);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    Report(state);
}

void Xmllint(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::string output;
        if (benchmedia::RunProgramCapturing({"xmllint", "--noout", gPath}, output, true) != 0) {
            state.SkipWithError("xmllint refused the collection");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    Report(state);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::string error;
    if (!WriteCollection(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    benchmark::RegisterBenchmark(kOurs, Ours)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
    benchmark::RegisterBenchmark(kXmllint, Xmllint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
    benchmedia::RateCollector rates(benchmedia::ConsoleOptions(), kRateCounter);
    benchmark::RunSpecifiedBenchmarks(&rates);
    const double ours = rates.RateOf(kOurs), xmllint = rates.RateOf(kXmllint);
    if (ours > 0.0 && xmllint > 0.0) {
        const double factor = xmllint / ours;  // our time over xmllint's
        std::printf(
            "\nCollection of %.2f MiB, %zu corrections: ours takes %.2f x xmllint's time (goal <= %.0f: %s); "
            "load %s\n",
            static_cast<double>(gDocument.size()) / kMiB, kCdlMaxCorrections, factor, kGoalFactor,
            factor <= kGoalFactor ? "met" : "NOT MET", benchmedia::LoadAverages().c_str());
    }
    benchmark::Shutdown();
    return 0;
}
