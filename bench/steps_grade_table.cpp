// The Steps grid's grade table against the exact grade of a whole pane
// picture (960 x 540, a soft gradient with grain as a shot gives), side by
// side: warm, the table already holds the picture's colours (a pane's later
// frames); cold, a fresh table grades every distinct colour first. The
// goals: warm grades at least 5x as many pictures a second as the exact
// grade; cold costs at most 1.5x the exact grade.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/bench_harness.h"
#include "model/playlist_item.h"
#include "playlist/thumbnail_grade.h"
#include "versions/steps_grade_table.h"

namespace {

// Times one fixed picture through three routes and turns their rates into two verdicts. The routes
// share the picture and the graded row, each built once on first use, and both table routes are
// handed the same exact grader that the reference calls, so the ratios compare routes and not
// inputs. Summary reads the rates back by benchmark name and divides them.
constexpr int32_t kWidth = 960, kHeight = 540;
constexpr double kWarmGoal = 5.0, kColdGoal = 1.5;

const std::vector<uint8_t>& Picture() {
    static const std::vector<uint8_t> picture = [] {
        std::vector<uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
        // A fixed start makes the grain, and so the set of distinct colours, the same in every
        // run.
        uint32_t seed = 99;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                seed = seed * 1664525u + 1013904223u;
                // The top three bits give 0 to 7, so the grain runs from -4 to 3.
                const int grain = static_cast<int>(seed >> 29) - 4;
                uint8_t* p = rgb.data() + (static_cast<std::size_t>(y) * kWidth + x) * 3;
                // At x = 0 a grain of -4 would wrap to 252 in a byte without the clamp; at x = 480
                // the ramp gives 127, and a grain of 3 makes it 130.
                p[0] = static_cast<uint8_t>(std::clamp(x * 255 / kWidth + grain, 0, 255));
                p[1] = static_cast<uint8_t>(std::clamp(y * 255 / kHeight + grain, 0, 255));
                p[2] = static_cast<uint8_t>(std::clamp(96 + (x + y) / 40 + grain, 0, 255));
            }
        return rgb;
    }();
    return picture;
}

const PlaylistItem& Row() {
    static const PlaylistItem row = [] {
        PlaylistItem item = PlaylistItemForPath("/bench/shot.mov");
        item.input_space_resolved = true;
        item.grading.Edit().exposure = 0.5f;
        return item;
    }();
    return row;
}

// Widens packed RGB bytes to RGBA floats from 0 to 1 with opaque alpha: byte 51 becomes 0.2.
std::vector<float> FloatsOf(const std::vector<uint8_t>& rgb) {
    std::vector<float> pixels(rgb.size() / 3 * 4);
    for (std::size_t i = 0; i < rgb.size() / 3; ++i) {
        for (std::size_t c = 0; c < 3; ++c) pixels[i * 4 + c] = static_cast<float>(rgb[i * 3 + c]) / 255.0f;
        pixels[i * 4 + 3] = 1.0f;
    }
    return pixels;
}

// Lays the colours out as a picture one pixel high and `count` wide, so they pass through the same
// grader, row and colour state as the whole picture.
StepsGridGrade::GradeFunction ExactColours() {
    return [](std::vector<float> colours, int32_t count, std::vector<uint8_t>& out) {
        int32_t w = count, h = 1;
        return GradeThumbnailPixels(std::move(colours), w, h, ThumbnailColourStateOfItem(Row()), Row(), nullptr, out);
    };
}

void Rate(benchmark::State& state) { benchharness::KeepIterationRate(state, "pictures_per_second"); }

// The reference: the picture widened to float and graded exactly.
void BM_ExactGradeOfThePicture(benchmark::State& state) {
    for (auto _ : state) {
        int32_t w = kWidth, h = kHeight;
        std::vector<uint8_t> out;
        // The widening to float is inside the timed expression, so it counts towards the exact
        // grade's cost.
        benchmark::DoNotOptimize(
            GradeThumbnailPixels(FloatsOf(Picture()), w, h, ThumbnailColourStateOfItem(Row()), Row(), nullptr, out));
    }
    Rate(state);
}

void BM_WarmTable(benchmark::State& state) {
    StepsGridGrade::Table table(131072);
    const StepsGridGrade::GradeFunction grade = ExactColours();
    std::vector<uint8_t> out;
    int32_t w = kWidth;
    // This untimed pass fills the table before the loop starts.
    StepsGridGrade::GradeRgb8ThroughTable(Picture(), w, kHeight, 1.0f, table, grade, out);
    for (auto _ : state) {
        // Starts each call from the full width, whatever the last one left in `w`.
        w = kWidth;
        benchmark::DoNotOptimize(StepsGridGrade::GradeRgb8ThroughTable(Picture(), w, kHeight, 1.0f, table, grade, out));
    }
    Rate(state);
}

void BM_ColdTable(benchmark::State& state) {
    const StepsGridGrade::GradeFunction grade = ExactColours();
    std::vector<uint8_t> out;
    for (auto _ : state) {
        // Built inside the loop so no colour carries over; making and freeing the table is timed
        // too.
        StepsGridGrade::Table table(131072);
        int32_t w = kWidth;
        benchmark::DoNotOptimize(StepsGridGrade::GradeRgb8ThroughTable(Picture(), w, kHeight, 1.0f, table, grade, out));
    }
    Rate(state);
}

BENCHMARK(BM_ExactGradeOfThePicture)->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmTable)->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdTable)->MinTime(1.0)->Unit(benchmark::kMillisecond);

// Speed-up is warm / exact, but cost is the inverse, exact / cold: at 40 exact, 240 warm and 32
// cold pictures a second, warm is 6x and cold costs 1.25x, both met.
void Summary(const benchmedia::RateCollector& reporter, const benchharness::RunLoads&) {
    const double exact = reporter.RateOf("BM_ExactGradeOfThePicture");
    const double warm = reporter.RateOf("BM_WarmTable"), cold = reporter.RateOf("BM_ColdTable");
    // Both ratios divide by a rate, so nothing is printed unless all three are above zero.
    if (exact > 0.0 && warm > 0.0 && cold > 0.0) {
        std::printf("warm table: %.1f pictures a second, %.2fx the exact grade (goal: at least %.0fx) %s\n", warm,
                    warm / exact, kWarmGoal, benchharness::Verdict(warm / exact >= kWarmGoal, "MET"));
        std::printf("cold table: %.1f pictures a second, costing %.2fx the exact grade (goal: at most %.1fx) %s\n",
                    cold, exact / cold, kColdGoal, benchharness::Verdict(exact / cold <= kColdGoal, "MET"));
    }
}

}  // namespace

// The counter name is the one Rate records under.
int main(int argc, char** argv) { return benchharness::RunRates(argc, argv, {"pictures_per_second", {}, {}, Summary}); }
