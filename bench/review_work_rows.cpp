// Whether the rows hold review work is asked while panels are drawn, and the
// session panel's activity count reads every row each frame. Over rows that
// keep their timeline pictures, reading them in place should cost at most
// 1/100 of copying each row out (the reference, run side by side), which
// takes the pictures too.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_harness.h"
#include "playlist/playlist_manager.h"
#include "playlist/review_work.h"

namespace {

constexpr double kGoal = 100.0;
constexpr int kRows = 10;
constexpr int kKeptFrames = 50;
constexpr int kPictureFloats = 96 * 54 * 4;  // a timeline cell's picture, RGBA

PlaylistManager& RowsWithKeptPictures() {
    static PlaylistManager* playlist = [] {
        auto* rows = new PlaylistManager();
        for (int row = 0; row < kRows; ++row) {
            PlaylistItem item;
            item.path = "/shots/sh" + std::to_string(10 * (row + 1)) + "/comp_v001.mov";
            for (int frame = 0; frame < kKeptFrames; ++frame)
                item.kept_thumb_pixels[0][frame].assign(kPictureFloats, 0.5f);
            rows->AppendRowAsIs(item);
        }
        return rows;
    }();
    return *playlist;
}

void BM_InPlace(benchmark::State& state) {
    const PlaylistManager& playlist = RowsWithKeptPictures();
    for (auto _ : state) benchmark::DoNotOptimize(AnyRowHoldsReviewWork(playlist));
    benchharness::KeepIterationRate(state, "checks_per_second");
}

void BM_CopyEachRow(benchmark::State& state) {
    const PlaylistManager& playlist = RowsWithKeptPictures();
    for (auto _ : state) {
        bool any = false;
        for (uint64_t row = 0; row < playlist.size() && !any; ++row) any = RowHoldsReviewWork(playlist.CopyItemAt(row));
        benchmark::DoNotOptimize(any);
    }
    benchharness::KeepIterationRate(state, "checks_per_second");
}

BENCHMARK(BM_InPlace)->MinTime(0.5)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_CopyEachRow)->MinTime(0.5)->Unit(benchmark::kMicrosecond);

void Summary(const benchmedia::RateCollector& reporter, const benchharness::RunLoads&) {
    if (const double ratio = reporter.RatioOf("BM_InPlace", "BM_CopyEachRow"); ratio > 0.0)
        std::printf(
            "\nReview work over %d rows with kept pictures: %.0fx cheaper in place than copied (goal: at least "
            "%.0fx) %s\n",
            kRows, ratio, kGoal, benchharness::Verdict(ratio >= kGoal, "MET"));
}

}  // namespace

int main(int argc, char** argv) { return benchharness::RunRates(argc, argv, {"checks_per_second", {}, {}, Summary}); }
