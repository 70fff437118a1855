// The A/B difference band's comparison of one pair of frames: the block
// comparison of A's and B's luma samples, against a plain loop that sums the
// absolute differences of the same samples, for frames alike and frames
// changed in a corner. The goal: the band compares at least 0.5x as many
// frames a second as the plain loop walks.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_harness.h"
#include "playback/ab_compare/ab_difference_band.h"

namespace {

constexpr double kBandGoal = 0.5;

// B differs from A by a little everywhere, and with `changed_corner` a lot
// in one corner (the walk's verdict is then known after two rows).
struct SamplePair {
    std::vector<uint8_t> a, b;
    explicit SamplePair(bool changed_corner) : a(kAbSampleCount), b(kAbSampleCount) {
        uint32_t seed = 12345;
        for (size_t i = 0; i < kAbSampleCount; ++i) {
            seed = seed * 1664525u + 1013904223u;
            a[i] = static_cast<uint8_t>(seed >> 24);
            const bool corner = changed_corner && (i % 256) < 32 && i < kAbSampleCount / 8;
            b[i] = static_cast<uint8_t>(a[i] + (corner ? 60 : 2));
        }
    }
};

const SamplePair& Samples(bool changed_corner = false) {
    static const SamplePair alike(false), changed(true);
    return changed_corner ? changed : alike;
}

void Rate(benchmark::State& state) { benchharness::KeepIterationRate(state, "frames_per_second"); }

// Frames that look alike: every sample is checked for a changed square.
void BM_BandComparesAFramePair(benchmark::State& state) {
    const SamplePair& pair = Samples();
    for (auto _ : state) benchmark::DoNotOptimize(AbDifferenceBand::CompareLumaSamples(pair.a, pair.b));
    Rate(state);
}

void BM_BandComparesAChangedFramePair(benchmark::State& state) {
    const SamplePair& pair = Samples(true);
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
BENCHMARK(BM_BandComparesAChangedFramePair)->MinTime(1.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoopOverTheSamples)->MinTime(1.0)->Unit(benchmark::kMicrosecond);

void Summary(const benchmedia::RateCollector& reporter, const benchharness::RunLoads&) {
    const double plain = reporter.RateOf("BM_PlainLoopOverTheSamples");
    for (const char* name : {"BM_BandComparesAFramePair", "BM_BandComparesAChangedFramePair"}) {
        const double band = reporter.RateOf(name);
        if (band <= 0.0 || plain <= 0.0) continue;
        std::printf(
            "%s: %.0f frame pairs a second, %.2fx the plain loop over the same samples "
            "(goal: at least %.1fx) %s\n",
            name, band, band / plain, kBandGoal, benchharness::Verdict(band / plain >= kBandGoal, "MET"));
    }
}

}  // namespace

int main(int argc, char** argv) { return benchharness::RunRates(argc, argv, {"frames_per_second", {}, {}, Summary}); }
