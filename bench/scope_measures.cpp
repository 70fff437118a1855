// The scopes' and the technical check's per-picture costs against plain loops
// over the same pixels, run side by side: the four scopes of a 512 x 512 RGBA8
// picture (the worker's largest read-back) within 3x one 256-bin luma
// histogram of those pixels, and the statistics of a 4096 x 2160 half-float
// frame within 2x a plain loop that reads the same 64 x 64 samples. Rates
// are pictures per second; the summary prints the ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bench/bench_harness.h"
#include "foundation/pixel_helpers.h"
#include "playback/technical_check/technical_check.h"
#include "viewer/scopes_engine.h"

namespace {

// These names serve twice: main registers each measure under one, and PrintRatio looks its rate up
// by the same one, so the two uses have to stay in step.
constexpr const char* kScopes = "scopes_four_512";
constexpr const char* kLumaHistogram = "plain_luma_histogram_512";
constexpr const char* kFrameStats = "frame_check_stats_4096_half";
constexpr const char* kPlainSamples = "plain_samples_4096_half";
// Goals are ratios of rates, not of times: a cost within 3x the plain loop's means at least 1/3 of
// its pictures per second.
constexpr double kScopesGoal = 1.0 / 3.0;
constexpr double kStatsGoal = 1.0 / 2.0;

// A test pattern with a little grain, as a graded frame on screen looks
// (flat synthetic pictures would flatter the scopes, pure noise no picture
// ever shows): colour ramps across and down, plus +-3 codes of noise.
std::vector<uint8_t>& ScreenPixels() {
    // Built once, on the first call, from a fixed seed, so both measures that use it read
    // identical bytes in every run.
    static std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> bytes(512 * 512 * 4);
        std::mt19937 noise(7);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x) {
                uint8_t* p = bytes.data() + (y * 512 + x) * 4;
                const int grain = static_cast<int>(noise() % 7) - 3;
                // The ramps span the whole byte range (511 / 2 = 255), so grain can push a value
                // to 258 or -3; without the clamp the cast would wrap bright pixels to black and
                // dark ones to white.
                p[0] = static_cast<uint8_t>(std::clamp(x / 2 + grain, 0, 255));
                p[1] = static_cast<uint8_t>(std::clamp(y / 2 + grain, 0, 255));
                p[2] = static_cast<uint8_t>(std::clamp((x + y) / 4 + grain, 0, 255));
                p[3] = 255;
            }
        return bytes;
    }();
    return pixels;
}

TcFrameRead& HalfFrame() {
    static TcFrameRead frame = [] {
        TcFrameRead f;
        f.width = 4096;
        f.height = 2160;
        f.channels = 4;
        f.type = kAbSamplesHalf;
        f.pixels = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(4096) * 2160 * 4 * 2);
        std::mt19937 noise(11);
        for (size_t i = 0; i + 1 < f.pixels->size(); i += 2) {
            // Patterns 0x3000 to 0x3BFF keep the exponent in the normal range, so no sample is
            // zero, subnormal, infinite or NaN. Alpha gets noise too.
            const uint16_t half = static_cast<uint16_t>(0x3000 + noise() % 0x0C00);  // 0.125 .. 0.9
            std::memcpy(f.pixels->data() + i, &half, 2);
        }
        return f;
    }();
    return frame;
}

void MeasureScopes(benchmark::State& state) {
    const ScopeImage image{ScreenPixels().data(), 512, 512, 0, kScopeRgba8};
    const ScopeComputeParams params =
        WorkerScopeParams(kScopeHistogramBit | kScopeWaveformBit | kScopeParadeBit | kScopeVectorscopeBit);
    // Kept outside the loop so that constructing it isn't part of the timing.
    ScopeResults results;
    for (auto _ : state) {
        ScopesEngine::Compute(image, params, results);
        benchmark::DoNotOptimize(results.samples);
    }
    benchharness::KeepIterationRate(state, "pictures_per_second");
}

void MeasureLumaHistogram(benchmark::State& state) {
    const std::vector<uint8_t>& pixels = ScreenPixels();
    std::array<uint32_t, 256> bins{};
    for (auto _ : state) {
        // Clearing belongs to the cost of each picture; otherwise the counts would pile up over
        // the iterations.
        bins.fill(0);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            const float y = (0.2126f * pixels[i] + 0.7152f * pixels[i + 1] + 0.0722f * pixels[i + 2]) / 255.0f;
            // White gives y close to 1.0 and so an index near 256, one past the last bin; the min
            // keeps it in 255. Pure green gives 0.7152 * 256 = 183.1, bin 183.
            ++bins[static_cast<size_t>(std::min(255.0f, y * 256.0f))];
        }
        benchmark::DoNotOptimize(bins.data());
    }
    benchharness::KeepIterationRate(state, "pictures_per_second");
}

void MeasureFrameStats(benchmark::State& state) {
    const TcFrameRead& frame = HalfFrame();
    for (auto _ : state) {
        const FrameCheckStats stats = ComputeFrameCheckStats(frame);
        benchmark::DoNotOptimize(stats.max_luma);
    }
    benchharness::KeepIterationRate(state, "pictures_per_second");
}

void MeasurePlainSamples(benchmark::State& state) {
    const TcFrameRead& frame = HalfFrame();
    const uint8_t* data = frame.pixels->data();
    for (auto _ : state) {
        float sum = 0.0f;
        for (int64_t k = 0; k < 64; ++k) {
            // Takes the middle of each of 64 equal bands: rows run from 2160 / 128 = 16 to 127 *
            // 2160 / 128 = 2143, and columns likewise from 32 to 4064, so no index leaves the
            // frame.
            const int64_t row = (2 * k + 1) * frame.height / 128;
            for (int64_t i = 0; i < 64; ++i) {
                const int64_t column = (2 * i + 1) * frame.width / 128;
                // Four channels of two bytes each: the first sample, row 16 and column 32, starts
                // at byte (16 * 4096 + 32) * 8 = 524544.
                const uint8_t* p = data + (4 * (row * frame.width + column)) * 2;
                uint16_t h[3];
                // Copies red, green and blue and leaves alpha unread.
                std::memcpy(h, p, sizeof h);
                sum += 0.2126f * HalfToFloat(h[0]) + 0.7152f * HalfToFloat(h[1]) + 0.0722f * HalfToFloat(h[2]);
            }
        }
        // Using the sum keeps the compiler from dropping the reads.
        benchmark::DoNotOptimize(sum);
    }
    benchharness::KeepIterationRate(state, "pictures_per_second");
}

void PrintRatio(const benchmedia::RateCollector& rates, const char* title, const char* ours, const char* plain,
                double goal) {
    const double a = rates.RateOf(ours), b = rates.RateOf(plain);
    // Without two positive rates there is no ratio to form, so the line is left out.
    if (a <= 0.0 || b <= 0.0) return;
    // Higher is better: 400 against 1,000 pictures per second gives 0.400, which meets a goal of
    // 0.333.
    std::printf("  %-34s %10.1f /s   plain %10.1f /s   ratio %.3f (goal >= %.3f: %s)\n", title, a, b, a / b, goal,
                a / b >= goal ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
    // Initialize takes the benchmark flags out of argv, so whatever remains after it is reported
    // as unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Both pictures are made before the first measure runs; later calls only return them.
    ScreenPixels();
    HalfFrame();
    using Measure = void (*)(benchmark::State&);
    const std::pair<const char*, Measure> measures[] = {{kScopes, MeasureScopes},
                                                        {kLumaHistogram, MeasureLumaHistogram},
                                                        {kFrameStats, MeasureFrameStats},
                                                        {kPlainSamples, MeasurePlainSamples}};
    for (const auto& [name, measure] : measures)
        benchmark::RegisterBenchmark(name, measure)->UseRealTime()->MinTime(1.0)->Unit(benchmark::kMicrosecond);
    // The counter name has to match the one the measures pass to KeepIterationRate.
    benchmedia::RateCollector reporter(benchmedia::ConsoleOptions(), "pictures_per_second");
    // Has to come before the summary, which reads its rates from this reporter.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nScopes and technical check against plain loops over the same pixels\n");
    PrintRatio(reporter, "four scopes, 512x512 RGBA8", kScopes, kLumaHistogram, kScopesGoal);
    PrintRatio(reporter, "frame check, 4096x2160 half float", kFrameStats, kPlainSamples, kStatsGoal);
    benchmark::Shutdown();
    return 0;
}
