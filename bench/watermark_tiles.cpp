// A still picture under the tiled viewer watermark, 3840 x 2160 on screen:
// the frame's layout work through the tile layout cache (one pass over the
// kept tiles) against measuring the mark and laying the tiles out again every
// frame (the reference, run side by side). Goal: at most 1/5 of the reference.
// The glyphs drawn per tile are the same on both sides and are left out.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>

#include <imgui.h>

#include "bench/bench_harness.h"
#include "tests/support/headless_imgui.h"
#include "viewer/watermark_tile_layout.h"

namespace {

constexpr double kGoal = 5.0;
const std::string kMark = "Jo Reviewer | jo@studio.example | 2026-12-20 21:00:00";
constexpr float kFontSize = 28.0f;

WatermarkTileRequest StillPicture() {
    WatermarkTileRequest request;
    request.picture_width = request.visible_width = 3840.0f;
    request.picture_height = request.visible_height = 2160.0f;
    return request;
}

std::pair<float, float> MeasureMark() {
    const ImVec2 size = ImGui::GetFont()->CalcTextSizeA(kFontSize, 1e9f, 0.0f, kMark.c_str());
    return {size.x, size.y};
}

// The frame's one pass over the tiles, as the drawing reads them.
float PassOver(const WatermarkTileLayout& layout) {
    float sum = 0.0f;
    for (const WatermarkTile& tile : layout.tiles) sum += tile.x + tile.y;
    return sum;
}

void BM_CachedLayout(benchmark::State& state) {
    HeadlessImGui imgui;
    ImGui::NewFrame();
    WatermarkTileLayoutCache cache;
    const WatermarkTileRequest request = StillPicture();
    for (auto _ : state) benchmark::DoNotOptimize(PassOver(cache.Layout(kMark, kFontSize, request, MeasureMark)));
    state.counters["tiles"] = static_cast<double>(cache.Layout(kMark, kFontSize, request, MeasureMark).tiles.size());
    benchharness::KeepIterationRate(state, "frames_per_second");
    ImGui::EndFrame();
}

void BM_MeasureAndLayOut(benchmark::State& state) {
    HeadlessImGui imgui;
    ImGui::NewFrame();
    const WatermarkTileRequest request = StillPicture();
    for (auto _ : state) {
        const std::pair<float, float> size = MeasureMark();
        benchmark::DoNotOptimize(PassOver(LayOutWatermarkTiles(request, size.first, size.second)));
    }
    benchharness::KeepIterationRate(state, "frames_per_second");
    ImGui::EndFrame();
}

BENCHMARK(BM_CachedLayout)->MinTime(1.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeasureAndLayOut)->MinTime(1.0)->Unit(benchmark::kMicrosecond);

void Summary(const benchmedia::RateCollector& reporter, const benchharness::RunLoads&) {
    // Rates: the reference frame takes `ratio` times as long.
    if (const double ratio = reporter.RatioOf("BM_CachedLayout", "BM_MeasureAndLayOut"); ratio > 0.0)
        std::printf(
            "\nTiled watermark, still 3840 x 2160 frame: the cached frame costs 1/%.1f of the reference "
            "(goal: at most 1/%.0f) %s\n",
            ratio, kGoal, benchharness::Verdict(ratio >= kGoal, "MET"));
}

}  // namespace

int main(int argc, char** argv) { return benchharness::RunRates(argc, argv, {"frames_per_second", {}, {}, Summary}); }
