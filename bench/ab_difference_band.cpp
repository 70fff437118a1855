// The A/B difference band's comparison of one pair of frames: the block
// comparison of A's and B's luma samples, against a plain loop that sums the
// absolute differences of the same samples. The goal: the band compares at
// least 0.5x as many frames a second as the plain loop walks.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_rates.h"
#include "playback/ab_difference_band.h"

namespace {

constexpr double kBandGoal = 0.5;

struct SamplePair {
    std::vector<uint8_t> a, b;
    SamplePair() : a(kAbSampleCount), b(kAbSampleCount) {
        uint32_t seed = 12345;
        for (size_t i = 0; i < kAbSampleCount; ++i) {
            seed = seed * 1664525u + 1013904223u;
            a[i] = static_cast<uint8_t>(seed >> 24);
            // B differs from A by a little everywhere and a lot in one corner.
            b[i] = static_cast<uint8_t>(a[i] + ((i % 256) < 32 && i < kAbSampleCount / 8 ? 60 : 2));
        }
    }
};

const SamplePair& Samples() {
    static const SamplePair pair;
    return pair;
}

void Rate(benchmark::State& state) {
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BandComparesAFramePair(benchmark::State& state) {
    const SamplePair& pair = Samples();
    for (auto _ : state) benchmark::DoNotOptimize(AbDifferenceBand::CompareLumaSamples(pair.a, pair.b));
    Rate(state);
}

// The reference: one pass summing |a - b| over the same samples.
void BM_PlainLoopOverTheSamples(benchmark::State& state) {
    const SamplePair& pair = Samples();
    for (auto _ : state) {
        uint64_t sum = 0;
        for (size_t i = 0; i < kAbSampleCount; ++i) sum += static_cast<uint64_t>(std::abs(pair.a[i] - pair.b[i]));
        benchmark::DoNotOptimize(sum);
    }
    Rate(state);
}

BENCHMARK(BM_BandComparesAFramePair)->MinTime(1.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoopOverTheSamples)->MinTime(1.0)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmedia::RateCollector reporter(benchmedia::ConsoleOptions(), "frames_per_second");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double band = reporter.RateOf("BM_BandComparesAFramePair");
    const double plain = reporter.RateOf("BM_PlainLoopOverTheSamples");
    if (band > 0.0 && plain > 0.0) {
        std::printf("\nDifference band: %.0f frame pairs a second, %.2fx the plain loop over the same samples "
                    "(goal: at least %.1fx) %s\n",
                    band, band / plain, kBandGoal, band / plain >= kBandGoal ? "MET" : "NOT MET");
    }
    benchmark::Shutdown();
    return 0;
}
