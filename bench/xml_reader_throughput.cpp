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
#include "bench/bench_rates.h"
#include "foundation/xml_reader.h"
#include "platform/private_folder.h"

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

std::string Triple(int i, int k) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f %.4f %.4f", 1.0 + 0.001 * (i % 97), 0.01 * k, 1.0 - 0.0005 * (i % 31));
    return text;
}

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
        text += "    <SOPNode>\n      <Slope>" + Triple(i, 0) + "</Slope>\n      <Offset>" + Triple(i, 1) +
                "</Offset>\n      <Power>" + Triple(i, 2) + "</Power>\n    </SOPNode>\n";
        text += "    <SatNode><Saturation>0.9</Saturation></SatNode>\n  </ColorCorrection>\n";
    }
    return text + "</ColorDecisionList>\n";
}

bool WriteDocument(std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/dovrane-bench-xml-u" +
                               std::to_string(::geteuid());
    const PrivateFolderCheck check = EnsurePrivateFolder(folder);
    if (!check.usable) {
        error = check.problem;
        return false;
    }
    gDocument = MakeDocument();
    gPath = folder + "/decisions.cdl";
    std::ofstream(gPath, std::ios::binary).write(gDocument.data(), static_cast<std::streamsize>(gDocument.size()));
    return true;
}

void Report(benchmark::State& state) {
    state.counters[kRateCounter] =
        benchmark::Counter(static_cast<double>(gDocument.size()) / kMiB * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void Ours(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        XmlReader reader(gDocument);
        XmlElement root;
        reader.SkipXmlProlog();
        if (!reader.error.empty() || !reader.ReadElement(root, 1)) {
            state.SkipWithError(reader.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(root.children.size());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    Report(state);
}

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

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::string error;
    if (!WriteDocument(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    benchmark::RegisterBenchmark(kOurs, Ours)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
    benchmark::RegisterBenchmark(kEtree, Etree)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
    benchmedia::RateCollector rates(benchmedia::ConsoleOptions(), kRateCounter);
    benchmark::RunSpecifiedBenchmarks(&rates);
    const double ours = rates.RateOf(kOurs), etree = rates.RateOf(kEtree);
    if (ours > 0.0 && etree > 0.0)
        std::printf("\nElement tree of %.1f MiB: ours / xml.etree = %.3f (goal >= 1.0: %s); load %s\n",
                    static_cast<double>(gDocument.size()) / kMiB, ours / etree, ours >= etree ? "met" : "NOT MET",
                    benchmedia::LoadAverages().c_str());
    benchmark::Shutdown();
    return 0;
}
