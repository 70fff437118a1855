// The decision bars are drawn every frame in two panels. Over a 1,000-row
// playlist that does not change, reading the kept bar model should cost at
// most 1/20 of counting the rows again (the reference, run side by side).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_harness.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/decision_counts.h"
#include "playlist/playlist_manager.h"
#include "ui/decision_summary_model.h"

namespace {

constexpr double kGoal = 20.0;

void FillPlaylist() {
    PlaylistManager& playlist = Playlist();
    if (playlist.size() == 1000) return;
    playlist.clear();
    for (int row = 0; row < 1000; ++row) {
        PlaylistItem item;
        item.path = "/shots/sh" + std::to_string(10 * (row + 1)) + "/comp_v001.mov";
        item.status = row % 3;
        playlist.AppendRowAsIs(item);
    }
    SetCurrentRowIndex(500);
}

void BM_KeptModel(benchmark::State& state) {
    FillPlaylist();
    for (auto _ : state) benchmark::DoNotOptimize(&DecisionSummaryBarModel(true, 1.0f));
    benchharness::KeepIterationRate(state, "frames_per_second");
}

void BM_Recount(benchmark::State& state) {
    FillPlaylist();
    for (auto _ : state) benchmark::DoNotOptimize(CountDecisions(Playlist()));
    benchharness::KeepIterationRate(state, "frames_per_second");
}

BENCHMARK(BM_KeptModel)->MinTime(1.0)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Recount)->MinTime(1.0)->Unit(benchmark::kNanosecond);

void Summary(const benchmedia::RateCollector& reporter, const benchharness::RunLoads&) {
    if (const double ratio = reporter.RatioOf("BM_KeptModel", "BM_Recount"); ratio > 0.0)
        std::printf(
            "\nDecision bar model, 1,000 unchanged rows: %.1fx cheaper than a recount (goal: at least %.0fx) %s\n",
            ratio, kGoal, benchharness::Verdict(ratio >= kGoal, "MET"));
}

}  // namespace

int main(int argc, char** argv) { return benchharness::RunRates(argc, argv, {"frames_per_second", {}, {}, Summary}); }
