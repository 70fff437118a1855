// The timeline filmstrip's main-thread cost: a 1,000-frame movie's strip
// 1,600 pixels wide in cells 36 pixels high, drawn in a steady frame with its
// thumbnails made (every cell finds its picture, nothing is asked), and a
// strip whose clip has no thumbnail yet for most cells (each cell looks up
// the nearest and finds its frame asked already). The reference is the same
// interface frame without the strip. The goal: at most 0.5 ms a frame.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <imgui.h>

#include "bench/bench_harness.h"
#include "tests/support/headless_imgui.h"
#include "playback/panels/player_context.h"
#include "ui/timeline/timeline_filmstrip.h"

namespace {

constexpr int32_t kFrames = 1000;
constexpr double kGoalMs = 0.5;

class StripFrames {
public:
    StripFrames() {
        facts_.is_movie = true;
        facts_.movie_path = "/shots/a.mov";
        facts_.movie_frames = kFrames;
        facts_.row = 0;
        context_.frame_count = kFrames;
        call_.x = 200.0f;
        call_.width = 1600.0f;
        call_.top = 740.0f;
        call_.height = 36.0f;
        call_.visible_left = 200.0f;
        call_.visible_right = 1800.0f;
        hooks_.pixel_aspect = [](float, float) { return 1.0f; };
        hooks_.push = [](TimelineThumbnailRequest&&) {};
        for (int32_t frame = 0; frame < kFrames; frame += 10)
            made_.textures[frame] = 100u + static_cast<uint32_t>(frame);
        sparse_.textures[500] = 7;
    }

    // One interface frame; with `store` the strip is drawn from it.
    void Frame(FilmstripStore* store) {
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 700.0f));
        ImGui::SetNextWindowSize(ImVec2(1900.0f, 360.0f));
        ImGui::Begin("Timeline");
        call_.draw_list = ImGui::GetWindowDrawList();
        if (store != nullptr) benchmark::DoNotOptimize(DrawTimelineFilmstrip(context_, facts_, call_, *store, hooks_));
        ImGui::End();
        ImGui::Render();
    }

    FilmstripStore made_;
    FilmstripStore sparse_;

private:
    HeadlessImGui imgui_;
    PlayerContext context_;
    FilmstripTrackFacts facts_;
    FilmstripCall call_;
    FilmstripHooks hooks_;
};

StripFrames& Frames() {
    static StripFrames frames;
    return frames;
}

void Rate(benchmark::State& state) { benchharness::KeepIterationRate(state, "frames_per_second"); }

void BM_StripWithItsThumbnailsMade(benchmark::State& state) {
    StripFrames& frames = Frames();
    for (auto _ : state) frames.Frame(&frames.made_);
    Rate(state);
}

void BM_StripWaitingForItsThumbnails(benchmark::State& state) {
    StripFrames& frames = Frames();
    frames.Frame(&frames.sparse_);  // the first draw asks; later ones find their frames asked
    for (auto _ : state) frames.Frame(&frames.sparse_);
    Rate(state);
}

void BM_FrameWithoutTheStrip(benchmark::State& state) {
    StripFrames& frames = Frames();
    for (auto _ : state) frames.Frame(nullptr);
    Rate(state);
}

BENCHMARK(BM_StripWithItsThumbnailsMade)->MinTime(1.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StripWaitingForItsThumbnails)->MinTime(1.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithoutTheStrip)->MinTime(1.0)->Unit(benchmark::kMicrosecond);

void Summary(const benchmedia::RateCollector& reporter, const benchharness::RunLoads&) {
    const double bare = reporter.RateOf("BM_FrameWithoutTheStrip");
    for (const char* name : {"BM_StripWithItsThumbnailsMade", "BM_StripWaitingForItsThumbnails"}) {
        const double rate = reporter.RateOf(name);
        if (rate <= 0.0 || bare <= 0.0) continue;
        const double ms = 1000.0 / rate - 1000.0 / bare;
        std::printf("%s: the strip adds %.3f ms to a frame (%.2fx the frame without it; goal: at most %.1f ms) %s\n",
                    name, ms, bare / rate, kGoalMs, benchharness::Verdict(ms <= kGoalMs, "MET"));
    }
}

}  // namespace

int main(int argc, char** argv) { return benchharness::RunRates(argc, argv, {"frames_per_second", {}, {}, Summary}); }
