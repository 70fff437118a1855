// The cost of panel copies: one interface frame of the Media & Session panel
// with 1,000 rows, alone and with two copies drawn beside it (three windows
// drawing the same content). The copies should cost about what two more
// panels cost: the summary prints the ratio with two copies / alone, which
// should be within 3.3.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <imgui.h>

#include "tests/support/headless_imgui.h"

#include "bench/bench_harness.h"
#include "playback/panels/player_context.h"
#include "playlist/playlist_manager.h"
#include "ui/media_panel/media_session_content.h"
#include "ui/media_panel/playlist_panel_layout.h"
#include "ui/media_panel/playlist_rows.h"

namespace {

constexpr int kRows = 1000;
constexpr float kGoal = 3.3f;

class PanelFrames {
public:
    PanelFrames() {
        for (int i = 0; i < kRows; ++i) {
            PlaylistItem row = PlaylistItemForPath("/show/seq/shot_" + std::to_string(i) + "/plate_v001.mov");
            row.display_name = "Shot " + std::to_string(i);
            playlist_.AppendRowAsIs(row);
        }
        hooks_.playlist = &playlist_;
        hooks_.draw_rows = [this](const MediaPanelRowsFacts& facts, PlaylistPanelLayout& layout) {
            PlaylistRowsModel model;
            model.rows = &playlist_.rows();
            model.search_lower = facts.search_text;
            model.status_filter = facts.status_filter;
            model.font_size = ImGui::GetFontSize();
            layout.rows = DrawPlaylistRows(model, PlaylistRowsHooks{}).rows;
        };
    }

    // One frame with the panel and `copies` copies, each a window of its own.
    void Frame(int copies) {
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        for (int window = 0; window <= copies; ++window) {
            ImGui::SetNextWindowPos(ImVec2(20.0f + 440.0f * static_cast<float>(window), 20.0f));
            ImGui::SetNextWindowSize(ImVec2(420.0f, 1000.0f));
            const std::string name =
                window == 0 ? "Media & Session" : "Media & Session (Copy " + std::to_string(window) + ")";
            if (ImGui::Begin(name.c_str())) DrawMediaSessionContent(context_player_, hooks_);
            ImGui::End();
        }
        ImGui::Render();
    }

private:
    HeadlessImGui imgui_;  // first: made before and gone after what draws in it
    PlaylistManager playlist_;
    PlayerContext context_player_;
    MediaPanelHooks hooks_;
};

PanelFrames& Frames() {
    static PanelFrames frames;
    return frames;
}

void RunFrames(benchmark::State& state, int copies) {
    PanelFrames& frames = Frames();
    for (int i = 0; i < 3; ++i) frames.Frame(copies);  // the windows settle their sizes
    for (auto _ : state) frames.Frame(copies);
    benchharness::KeepIterationRate(state, "frames_per_second");
}

void BM_MediaPanelAlone(benchmark::State& state) { RunFrames(state, 0); }
void BM_MediaPanelWithTwoCopies(benchmark::State& state) { RunFrames(state, 2); }

BENCHMARK(BM_MediaPanelAlone)->MinTime(2.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MediaPanelWithTwoCopies)->MinTime(2.0)->Unit(benchmark::kMicrosecond);

void Summary(const benchmedia::RateCollector& reporter, const benchharness::RunLoads&) {
    if (const double ratio = reporter.RatioOf("BM_MediaPanelAlone", "BM_MediaPanelWithTwoCopies"); ratio > 0.0)
        std::printf("\nPanel copies: a frame with two copies takes %.2fx the panel alone (goal: within %.1fx) %s\n",
                    ratio, kGoal, benchharness::Verdict(ratio <= kGoal, "MET"));
}

}  // namespace

int main(int argc, char** argv) { return benchharness::RunRates(argc, argv, {"frames_per_second", {}, {}, Summary}); }
