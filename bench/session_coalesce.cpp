// Dropping superseded drawings texts by a shallow scan against parsing them:
// 500 drawings texts of about 200 KB each. The goal is at least 10x faster
// than the parse.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/bench_json_parse.h"
#include "session/session_message_scan.h"

namespace {

using nlohmann::json;

constexpr int kDrawingTexts = 500;

std::string LargeDrawingText(int k) {
    json points = json::array();
    for (int p = 0; points.dump().size() < 200 * 1024; p += 64) {
        for (int q = 0; q < 64; ++q) points.push_back(0.001 * (p + q));
    }
    return json{{"type", "annotation_sync"},
                {"sender_id", "pilot"},
                {"playlist_idx", 0},
                {"track_idx", 0},
                {"frame", k % 25},
                {"is_final", k % 5 == 4},
                {"strokes", json::array({{{"points", points}}})}}
        .dump();
}

const std::vector<std::string>& DrawingTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> made;
        for (int k = 0; k < kDrawingTexts; ++k) made.push_back(LargeDrawingText(k));
        return made;
    }();
    return texts;
}

void BM_DrawingTextsParse(benchmark::State& state) { benchmedia::ParseEachText(state, DrawingTexts()); }
BENCHMARK(BM_DrawingTextsParse)->Unit(benchmark::kMillisecond);

void BM_DrawingTextsCoalesce(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> copy = DrawingTexts();  // the coalescing takes the texts over
        state.ResumeTiming();
        benchmark::DoNotOptimize(CoalesceSessionMessages(std::move(copy)));
    }
    state.SetItemsProcessed(state.iterations() * kDrawingTexts);
}
BENCHMARK(BM_DrawingTextsCoalesce)->Unit(benchmark::kMillisecond);

}  // namespace
