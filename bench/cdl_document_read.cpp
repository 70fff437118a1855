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
#include "bench/bench_cdl_text.h"
#include "bench/bench_harness.h"
#include "colour/cdl/cdl_file.h"

namespace {

constexpr const char* kRateCounter = "files_per_s";
constexpr const char* kOurs = "cdl_document_ours";
constexpr const char* kXmllint = "cdl_document_xmllint";
constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kGoalFactor = 3.0;

std::string gDocument;
std::string gPath;

// 10,000 corrections, each padded with a description so the file comes just
// under the reader's 4 MiB limit.
std::string MakeCollection() {
    const std::size_t per_correction = (kCdlFileLimitBytes - 4096) / kCdlMaxCorrections;
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ColorCorrectionCollection xmlns=\"urn:ASC:CDL:v1.01\">\n";
    for (int i = 0; i < static_cast<int>(kCdlMaxCorrections); ++i) {
        std::string one = "  <ColorCorrection id=\"sh" + std::to_string(i) + "\">\n";
        one += benchmedia::SopNodeText(i, 6);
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
    gDocument = MakeCollection();
    if (gDocument.size() > kCdlFileLimitBytes) {
        error = "the collection came out larger than the reader's limit";
        return false;
    }
    return benchharness::WriteSampleFile("dovrane-bench-cdl-u", "shots.ccc", gDocument, gPath, error);
}

void Ours(benchmark::State& state) {
    benchharness::TimeEachCall(state, [&state] {
        CdlDocument document;
        std::string error;
        if (!ReadCdlDocument(gDocument, document, error) || document.corrections.size() != kCdlMaxCorrections) {
            state.SkipWithError(error.empty() ? "not every correction was read" : error.c_str());
            return false;
        }
        benchmark::DoNotOptimize(document.corrections.back().values);
        return true;
    });
    benchharness::KeepIterationRate(state, kRateCounter);
}

void Xmllint(benchmark::State& state) {
    benchharness::TimeEachCall(state, [&state] {
        std::string output;
        if (benchmedia::RunProgramCapturing({"xmllint", "--noout", gPath}, output, true) != 0) {
            state.SkipWithError("xmllint refused the collection");
            return false;
        }
        return true;
    });
    benchharness::KeepIterationRate(state, kRateCounter);
}

void Summary(const benchmedia::RateCollector& rates, const benchharness::RunLoads& loads) {
    const double factor = rates.RatioOf(kXmllint, kOurs);  // our time over xmllint's
    if (factor <= 0.0) return;
    std::printf(
        "\nCollection of %.2f MiB, %zu corrections: ours takes %.2f x xmllint's time (goal <= %.0f: %s); "
        "load %s\n",
        static_cast<double>(gDocument.size()) / kMiB, kCdlMaxCorrections, factor, kGoalFactor,
        benchharness::Verdict(factor <= kGoalFactor), loads.after.c_str());
}

void RegisterMeasures() {
    // Ours for a time; the reference's slower runs a count of them.
    for (auto* measure : {benchmark::RegisterBenchmark(kOurs, Ours)->MinTime(2.0),
                          benchmark::RegisterBenchmark(kXmllint, Xmllint)->Iterations(15)})
        measure->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    return benchharness::RunRates(argc, argv, {kRateCounter, WriteCollection, RegisterMeasures, Summary});
}
