// Interface frame times of two windows, each held against its reference in
// the same run: the Keyboard Mapping window's Visual Keyboard tab against its
// list view (goal at most 1.5x), and the Preferences window open on Cache &
// Performance with the query "cache" against the same frame with it closed
// (the window's own cost; its 1.3x goal is measured in the running player by
// bench_preferences_player_frames). A frame is the interface library's whole frame, from
// NewFrame to the draw lists of Render, on a headless context at 1920x1080;
// the frame's base is the player's playback toolbar window. No GPU work: the
// draw lists are built, not drawn.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <imgui.h>

#include "tests/support/headless_imgui.h"

#include "bench/bench_harness.h"
#include "ui/keymap_window.h"
#include "ui/preferences/preferences_sections.h"
#include "ui/preferences/preferences_window.h"

namespace {

constexpr const char* kPrefsClosed = "preferences/closed";
constexpr const char* kPrefsOpen = "preferences/cache_page_query_cache";
constexpr const char* kKeymapList = "keyboard_mapping/list_view";
constexpr const char* kKeymapVisual = "keyboard_mapping/visual_keyboard";
constexpr double kKeyboardGoal = 1.5;

void RunFrames(benchmark::State& state, const std::function<void()>& windows) {
    const HeadlessImGui ui;
    for (int i = 0; i < 5; ++i) ui.Frame(windows);  // layouts settle over the first frames
    for (auto _ : state) ui.Frame(windows);
    benchharness::KeepIterationRate(state, "frames_per_s");
}

void PreferencesFrames(benchmark::State& state, bool open_window) {
    PreferencesWindowState prefs;
    prefs.section = kPrefsCache;
    std::strcpy(prefs.query.data(), "cache");
    PreferenceValues values;
    PreferencesModel facts;
    facts.machine_ram_gb = 64;
    facts.clip_on_screen = true;
    facts.disk_cache_folder = "/tmp/dovrane-disk-cache";
    RunFrames(state, [&] {
        bool open = open_window;
        PreferencesRequests requests;
        DrawPreferencesWindowView(prefs, values, facts, requests, open);
    });
}

void KeymapFrames(benchmark::State& state, bool visual) {
    OpenKeymapWindow(visual);
    RunFrames(state, [] { DrawKeymapWindow(1.0f); });
}

void BM_PreferencesClosed(benchmark::State& state) { PreferencesFrames(state, false); }
void BM_PreferencesOpen(benchmark::State& state) { PreferencesFrames(state, true); }
void BM_KeymapList(benchmark::State& state) { KeymapFrames(state, false); }
void BM_KeymapVisual(benchmark::State& state) { KeymapFrames(state, true); }

BENCHMARK(BM_PreferencesClosed)->Name(kPrefsClosed)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PreferencesOpen)->Name(kPrefsOpen)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_KeymapList)->Name(kKeymapList)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_KeymapVisual)->Name(kKeymapVisual)->MinTime(2.0)->UseRealTime();

void PrintRatio(const benchmedia::RateCollector& rates, const char* measure, const char* reference, double goal) {
    const double ours = rates.RateOf(measure);
    const double base = rates.RateOf(reference);
    if (ours <= 0.0 || base <= 0.0) {
        std::printf("%-40s did not run\n", measure);
        return;
    }
    // Frame time ratio: the reference's rate over ours.
    const double ratio = base / ours;
    std::printf("%-40s %8.3f ms a frame, %-30s %8.3f ms: %.2fx", measure, 1000.0 / ours, reference, 1000.0 / base,
                ratio);
    if (goal > 0.0) std::printf(" (goal at most %.1fx: %s)", goal, ratio <= goal ? "met" : "NOT met");
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    setenv("DOVRANE_KEYBOARD_LAYOUT", "us", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmedia::RateCollector rates(benchmedia::ConsoleOptions(), "frames_per_s");
    benchmark::RunSpecifiedBenchmarks(&rates);
    std::printf("\nInterface frame time, ours against the reference:\n");
    // The window's own cost over a small base; its goal is measured in the running player
    // (bench_preferences_player_frames).
    PrintRatio(rates, kPrefsOpen, kPrefsClosed, 0.0);
    PrintRatio(rates, kKeymapVisual, kKeymapList, kKeyboardGoal);
    benchmark::Shutdown();
    return 0;
}
