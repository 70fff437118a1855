// The re-grade of kept thumbnails after a grade change: 200 thumbnails of
// 160 x 90 (their ungraded float pictures kept) are handed to the re-grade
// worker with a new exposure, and the time runs until all 200 graded
// pictures are back for upload, with the grade the row cards use (input
// space, the viewer's OpenColorIO view, CDL, flips, pixel aspect). The goal:
// 200 re-graded within 250 ms.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/media_panel/row_cards.h"
#include "app/thumbnails/thumbnail_regrade_worker.h"
#include "model/playlist_item.h"

namespace {

constexpr int kThumbnails = 200;
constexpr int32_t kWidth = 160, kHeight = 90;
constexpr double kGoalMs = 250.0;

std::vector<float> KeptPicture(int seed) {
    std::vector<float> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i % 4 == 3) ? 1.0f : static_cast<float>((i * 7 + static_cast<size_t>(seed) * 13) % 255) / 255.0f;
    return pixels;
}

void BM_RegradeKeptThumbnails(benchmark::State& state) {
    const std::atomic<bool> playing{false};
    std::atomic<bool> running{true};
    ThumbnailGenerations generations;
    ThumbnailRegradeWorker worker(generations, [grade = RowCardWorkerHooks(playing).grade](
                                                   std::vector<float> pixels, int32_t& width, int32_t& height,
                                                   const PlaylistItem& item, std::vector<uint8_t>& out) {
        return grade(std::move(pixels), width, height, item, true, out);
    });
    worker.Start(running);
    std::vector<std::vector<float>> kept;
    for (int i = 0; i < kThumbnails; ++i) kept.push_back(KeptPicture(i));
    PlaylistItem row = PlaylistItemForPath("/bench/regrade/shot_010.mov");
    row.input_space_resolved = true;  // a row whose input space the player already settled
    double worst_ms = 0.0;
    for (auto _ : state) {
        row.grading.Edit().exposure += 0.25f;
        const uint64_t generation = generations.Advance(kRegradeCurrentRow);
        const uint64_t dropped_before = worker.Dropped();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kThumbnails; ++i) {
            ThumbnailRegradeJob job;
            job.kept_pixels = kept[static_cast<size_t>(i)];
            job.kept_width = kWidth;
            job.kept_height = kHeight;
            job.item = row;
            job.generation = generation;
            job.row_index = 0;
            job.key_first = i;
            job.target = kRegradeCurrentRow;
            worker.Queue(std::move(job));
        }
        int back = 0;
        while (back + static_cast<int>(worker.Dropped() - dropped_before) < kThumbnails) {
            if (worker.TakeResult()) ++back;
            else
                std::this_thread::yield();
        }
        if (back < kThumbnails) {
            state.SkipWithError("the grade declined some thumbnails");
            break;
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        worst_ms = std::max(worst_ms, ms);
        state.SetIterationTime(ms / 1000.0);
    }
    running = false;
    worker.Stop();
    state.counters["worst_ms"] = worst_ms;
    std::printf("200 kept thumbnails re-graded: worst %.1f ms (goal %.0f ms): %s\n", worst_ms, kGoalMs,
                worst_ms <= kGoalMs ? "met" : "missed");
}
BENCHMARK(BM_RegradeKeptThumbnails)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
