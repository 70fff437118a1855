// The Essential panels' cost as their lists grow: one interface frame of the
// shots list with 1,000 cards against 10, and of the metadata panel with
// 2,000 keys against 20. Both lists draw only what is in view, so the long
// list should cost within 1.5x the short one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <imgui.h>

#include "bench/bench_harness.h"
#include "tests/support/headless_imgui.h"
#include "ui/essential/essential_shots_view.h"
#include "ui/inspector/metadata_panel_view.h"

namespace {

// The highest allowed ratio of the long list's frame time to the short one's.
constexpr double kGoal = 1.5;

// Builds a model whose cards differ in title and decision, so the rows are not all alike: titles
// run sh10, sh20 and so on, and decisions cycle through 0, 1 and 2.
EssentialShotsModel ShotsOf(int count) {
    EssentialShotsModel model;
    model.row_count = count;
    model.to_review_count = count;
    for (int row = 0; row < count; ++row) {
        EssentialShotCard card;
        card.row = row;
        card.title = "sh" + std::to_string(10 * (row + 1));
        // The two escaped bytes are the UTF-8 form of a middle dot.
        card.subtitle = "SQ01 \xC2\xB7 comp";
        card.version = "v001";
        card.versions = {"v001", "v002"};
        card.version_position = 0;
        card.decision = row % 3;
        model.cards.push_back(card);
    }
    return model;
}

// Counting from 10000 keeps every number at five digits, so the keys are distinct and their text
// order is their number order: 2,000 keys run from attribute10000 to attribute11999.
MetadataMap KeysOf(int count) {
    MetadataMap keys;
    for (int i = 0; i < count; ++i) keys["attribute" + std::to_string(10000 + i)] = "value " + std::to_string(i);
    return keys;
}

// Each panel at its size in a 1280 x 720 window: the shots list in the left
// column, the metadata tab in the inspector.
template <typename Draw>
void Frame(const Draw& draw, ImVec2 size) {
    ImGuiIO& io = ImGui::GetIO();
    // No window backend sets the frame time here, and ImGui needs one above zero. A fixed step
    // also keeps time-based interface state independent of how fast the frames run.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    // Position and size apply to the next Begin, so they must come before it. Setting them every
    // frame holds the panel at the size under test.
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(size);
    if (ImGui::Begin("Panel")) draw();
    // ImGui wants End after every Begin, even one that returned false, so it stands outside the
    // condition.
    ImGui::End();
    // Closes the frame and builds its draw lists, which is therefore part of the measured cost.
    // Nothing is sent to a graphics device.
    ImGui::Render();
}

// The context is made first, because every ImGui call in Frame needs a current one, and it goes
// away with this function, so each measure starts from fresh interface state. The model is built
// once, outside the timing.
void RunShots(benchmark::State& state, int count) {
    HeadlessImGui imgui;
    const EssentialShotsModel model = ShotsOf(count);
    const auto draw = [&] { benchmark::DoNotOptimize(DrawEssentialShotsView(model)); };
    const ImVec2 size(256.0f, 680.0f);
    // Three untimed frames first: ImGui sizes windows and scroll areas from the frame before, so
    // the earliest frames are not typical.
    for (int i = 0; i < 3; ++i) Frame(draw, size);
    for (auto _ : state) Frame(draw, size);
    benchharness::KeepIterationRate(state, "frames_per_second");
}

void RunMetadata(benchmark::State& state, int count) {
    HeadlessImGui imgui;
    const MetadataMap keys = KeysOf(count);
    MetadataPanelModel model;
    // The model is given the address of keys, so keys must stay alive and in place for as long as
    // the panel is drawn.
    model.a = &keys;
    // One search state serves all the frames, as the panel's state would in use, rather than
    // starting anew in each.
    MetadataSearchState search;
    const auto draw = [&] { benchmark::DoNotOptimize(DrawMetadataPanelView(model, search)); };
    const ImVec2 size(320.0f, 420.0f);
    for (int i = 0; i < 3; ++i) Frame(draw, size);
    for (auto _ : state) Frame(draw, size);
    benchharness::KeepIterationRate(state, "frames_per_second");
}

// Summary looks these measures up by function name, so renaming one means changing its string
// there as well.
void BM_ShotsTen(benchmark::State& state) { RunShots(state, 10); }
void BM_ShotsThousand(benchmark::State& state) { RunShots(state, 1000); }
void BM_MetadataTwenty(benchmark::State& state) { RunMetadata(state, 20); }
void BM_MetadataTwoThousand(benchmark::State& state) { RunMetadata(state, 2000); }

BENCHMARK(BM_ShotsTen)->MinTime(1.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShotsThousand)->MinTime(1.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MetadataTwenty)->MinTime(1.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MetadataTwoThousand)->MinTime(1.0)->Unit(benchmark::kMicrosecond);

// The measures are kept as rates, and a rate is the inverse of a frame's time, so small over large
// gives the growth in time: 6,000 frames per second against 5,000 prints 1.20x. A ratio of zero or
// less prints nothing.
void PrintGrowth(const benchmedia::RateCollector& reporter, const char* what, const char* small, const char* large) {
    const double ratio = reporter.RatioOf(small, large);
    if (ratio <= 0.0) return;
    std::printf("%s: the long list's frame takes %.2fx the short one's (goal: within %.1fx) %s\n", what, ratio, kGoal,
                benchharness::Verdict(ratio <= kGoal, "MET"));
}

void Summary(const benchmedia::RateCollector& reporter, const benchharness::RunLoads&) {
    std::printf("\n");
    PrintGrowth(reporter, "Shots to review, 1,000 cards against 10", "BM_ShotsTen", "BM_ShotsThousand");
    PrintGrowth(reporter, "Metadata panel, 2,000 keys against 20", "BM_MetadataTwenty", "BM_MetadataTwoThousand");
}

}  // namespace

// The counter name must match the one given to KeepIterationRate. The two empty slots are the
// preparation and registration steps: these models are built in memory, and the BENCHMARK lines do
// the registering.
int main(int argc, char** argv) { return benchharness::RunRates(argc, argv, {"frames_per_second", {}, {}, Summary}); }
