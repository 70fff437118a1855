// The timeline rows' main-thread cost: both audio rows of a one-hour clip
// drawn in a steady frame (the columns laid out once), against a frame that
// lays them out again from the peaks, and the RAM cache bar of a
// 100,000-frame clip. The goals: both rows within 3 ms a frame, the cache bar
// within 1 ms; the summary prints each with its ratio to the reference.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

#include <imgui.h>

#include "bench/bench_harness.h"
#include "tests/support/headless_imgui.h"
#include "playback/audio/audio_waveforms.h"
#include "ui/timeline/audio_waveform_row.h"
#include "ui/timeline/cached_frames_bar.h"

namespace {

constexpr int64_t kHourBuckets = 48000LL * 3600 / kWaveformBucketFrames;
constexpr int64_t kCachedFrames = 100000;
constexpr double kRowsGoalMs = 3.0, kBarGoalMs = 1.0;

std::vector<float> HourOfPeaks(float pitch) {
    std::vector<float> peaks(static_cast<size_t>(kHourBuckets) * 2);
    for (size_t i = 0; i < peaks.size(); ++i) peaks[i] = 0.5f + 0.4f * std::sin(pitch * static_cast<float>(i));
    return peaks;
}

class RowFrames {
public:
    RowFrames() {
        std::lock_guard<std::mutex> lock(TrackWaveforms().lock);
        TrackWaveforms().track_a = HourOfPeaks(0.001f);
        TrackWaveforms().track_b = HourOfPeaks(0.003f);
    }

    // One frame with both audio rows 1,600 pixels wide.
    void Frame(bool cache_bar) {
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 700.0f));
        ImGui::SetNextWindowSize(ImVec2(1900.0f, 360.0f));
        ImGui::Begin("Timeline");
        ImDrawList* draw = ImGui::GetWindowDrawList();
        if (cache_bar) {
            CacheBarPlace place{200.0f, 1600.0f, 720.0f, 722.0f, kCachedFrames, kCachedFrames, 0xFFFFFFFFu};
            benchmark::DoNotOptimize(DrawCachedFramesBar(draw, cached_, place));
        } else {
            for (int32_t track = 0; track < 2; ++track) {
                WaveformRowPlace place;
                place.track = track;
                place.left = 200.0f;
                place.width = 1600.0f;
                place.top = 740.0f + 60.0f * static_cast<float>(track);
                place.height = 40.0f;
                place.in_x = 200.0f;
                place.out_x = 1800.0f;
                place.count = 86400;
                DrawAudioWaveformRow(draw, place);
            }
        }
        ImGui::End();
        ImGui::Render();
    }

    std::vector<int32_t> cached_ = [] {
        std::vector<int32_t> frames;
        for (int32_t f = 0; f < kCachedFrames; f += (f % 97 == 0 ? 2 : 1)) frames.push_back(f);
        return frames;
    }();

private:
    HeadlessImGui imgui_;
};

RowFrames& Frames() {
    static RowFrames frames;
    return frames;
}

void Rate(benchmark::State& state) { benchharness::KeepIterationRate(state, "frames_per_second"); }

void BM_BothAudioRowsSteady(benchmark::State& state) {
    RowFrames& frames = Frames();
    frames.Frame(false);
    for (auto _ : state) frames.Frame(false);
    Rate(state);
}

// The reference: the same frame plus laying both rows out from their peaks.
void BM_BothAudioRowsLaidOutAgain(benchmark::State& state) {
    Frames();  // the rows the measure beside it draws, made alike
    for (auto _ : state) {
        std::lock_guard<std::mutex> lock(TrackWaveforms().lock);
        benchmark::DoNotOptimize(ComputeWaveformColumns(TrackWaveforms().track_a, 1600, 1600));
        benchmark::DoNotOptimize(ComputeWaveformColumns(TrackWaveforms().track_b, 1600, 1600));
    }
    Rate(state);
}

void BM_CacheBarOf100000Frames(benchmark::State& state) {
    RowFrames& frames = Frames();
    for (auto _ : state) frames.Frame(true);
    Rate(state);
}

BENCHMARK(BM_BothAudioRowsSteady)->MinTime(1.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BothAudioRowsLaidOutAgain)->MinTime(1.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CacheBarOf100000Frames)->MinTime(1.0)->Unit(benchmark::kMicrosecond);

void Summary(const benchmedia::RateCollector& reporter, const benchharness::RunLoads&) {
    const double steady = reporter.RateOf("BM_BothAudioRowsSteady");
    const double again = reporter.RateOf("BM_BothAudioRowsLaidOutAgain");
    const double bar = reporter.RateOf("BM_CacheBarOf100000Frames");
    if (steady > 0.0 && again > 0.0) {
        const double ms = 1000.0 / steady;
        std::printf(
            "\nBoth one-hour audio rows: %.3f ms a frame, %.3fx the cost of laying them out again "
            "(goal: within %.1f ms) %s\n",
            ms, again / steady, kRowsGoalMs, benchharness::Verdict(ms <= kRowsGoalMs, "MET"));
    }
    if (bar > 0.0) {
        const double ms = 1000.0 / bar;
        std::printf("Cache bar of 100,000 frames: %.3f ms a frame (goal: within %.1f ms) %s\n", ms, kBarGoalMs,
                    benchharness::Verdict(ms <= kBarGoalMs, "MET"));
    }
}

}  // namespace

int main(int argc, char** argv) { return benchharness::RunRates(argc, argv, {"frames_per_second", {}, {}, Summary}); }
