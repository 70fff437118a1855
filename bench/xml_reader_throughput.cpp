// Reading a 4 MiB colour decision list into an element tree: the player's
// small XML reader against Python's xml.etree (expat underneath) on the same
// bytes. Both sides time only the parse, the file already in memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "bench/bench_media.h"
#include "bench/bench_cdl_text.h"
#include "bench/bench_harness.h"
#include "foundation/xml_reader.h"

namespace {

constexpr const char* kRateCounter = "MiB_per_s";
constexpr const char* kOurs = "xml_tree_ours";
constexpr const char* kEtree = "xml_tree_python_etree";
constexpr std::size_t kDocumentBytes = 4u << 20;
constexpr double kMiB = 1024.0 * 1024.0;

// Python's own timer around ElementTree.fromstring; prints seconds.
constexpr const char* kEtreeScript =
    "import sys, time, xml.etree.ElementTree as E\n"
    "d = open(sys.argv[1], 'rb').read()\n"
    "t = time.perf_counter(); E.fromstring(d); print(time.perf_counter() - t)\n";

std::string gDocument;
std::string gPath;

// A decision list of one correction after another until 4 MiB; each is about
// 330 bytes of 8 elements, so the element count stays under the reader's bound.
std::string MakeDocument() {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ColorDecisionList xmlns=\"urn:ASC:CDL:v1.01\">\n";
    for (int i = 0; text.size() < kDocumentBytes; ++i) {
        text += "  <ColorCorrection id=\"shot_" + std::to_string(i) + "\">\n";
        if (i % 16 == 0) {
            text += "    <!-- grade &amp; notes -->\n";
        }
        text += "    <Description>Look &amp; feel of shot " + std::to_string(i) + "</Description>\n";
        text += benchmedia::SopNodeText(i, 4);
        text += "    <SatNode><Saturation>0.9</Saturation></SatNode>\n  </ColorCorrection>\n";
    }
    return text + "</ColorDecisionList>\n";
}

bool WriteDocument(std::string& error) {
    gDocument = MakeDocument();
    return benchharness::WriteSampleFile("dovrane-bench-xml-u", "decisions.cdl", gDocument, gPath, error);
}

void Report(benchmark::State& state) {
    benchharness::KeepRate(state, kRateCounter,
                           static_cast<double>(gDocument.size()) / kMiB * static_cast<double>(state.iterations()));
}

void Ours(benchmark::State& state) {
    benchharness::TimeEachCall(state, [&state] {
        XmlReader reader(gDocument);
        XmlElement root;
        reader.SkipXmlProlog();
        if (!reader.error.empty() || !reader.ReadElement(root, 1)) {
            state.SkipWithError(reader.error.c_str());
            return false;
        }
        benchmark::DoNotOptimize(root.children.size());
        return true;
    });
    Report(state);
}

// Timed by Python's own clock around the parse alone.
void Etree(benchmark::State& state) {
    for (auto _ : state) {
        std::string output;
        if (benchmedia::RunProgramCapturing({"python3", "-c", kEtreeScript, gPath}, output, true) != 0) {
            state.SkipWithError("python3 could not parse the document");
            break;
        }
        state.SetIterationTime(std::strtod(output.c_str(), nullptr));
    }
    Report(state);
}

void Summary(const benchmedia::RateCollector& rates, const benchharness::RunLoads& loads) {
    if (const double ratio = rates.RatioOf(kOurs, kEtree); ratio > 0.0)
        std::printf("\nElement tree of %.1f MiB: ours / xml.etree = %.3f (goal >= 1.0: %s); load %s\n",
                    static_cast<double>(gDocument.size()) / kMiB, ratio, benchharness::Verdict(ratio >= 1.0),
                    loads.after.c_str());
}

void RegisterMeasures() {
    // Ours for a time; the reference's slower runs a count of them.
    for (auto* measure : {benchmark::RegisterBenchmark(kOurs, Ours)->MinTime(2.0),
                          benchmark::RegisterBenchmark(kEtree, Etree)->Iterations(15)})
        measure->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    return benchharness::RunRates(argc, argv, {kRateCounter, WriteDocument, RegisterMeasures, Summary});
}
