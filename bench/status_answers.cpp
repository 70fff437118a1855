// Answer times of the player's two largest reports, "status" and "ram-info"
// with every cached frame number, on a playlist of 1,000 rows (or the row
// count given as the one argument, 10 for the small reference) while frames
// of the row on screen are cached; held against a "pause" asked of the same
// player at the same moment (the least a request costs there). Each is
// timed from the answer of a "pause" written just before it (see Measure).
// "status" is also timed as a script sees it: written alone to the resting
// player, from the write until the whole answer line is read (MeasureAlone),
// and so is a lone "ram-info", another command that asked alone only reads;
// then every other command that asked alone only reads, and a lone "status"
// while the pointer moves over the window (each move a drawn frame, so the
// loop is mostly in its turn when the ask comes). First of all, a script's
// lone "status" asked again the moment each answer comes, from the load of
// the rows until every row is probed (the loop then busy with the probes'
// results and the first picture).
// Needs a display: run it under xvfb-run. Starts the player built beside it
// with a private profile (DOVRANE_BENCH_PLAYER names another).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/bench_harness.h"
#include "bench/bench_media.h"
#include "bench/bench_player.h"
#include "bench/bench_stats.h"
#include "tests/support/moving_pointer.h"

namespace {

namespace fs = std::filesystem;
using benchplayer::LineClient;
using nlohmann::json;
using namespace nlohmann::literals;
using Clock = std::chrono::steady_clock;

int gRows = 1000;
constexpr double kStatusGoalSeconds = 0.010;
constexpr double kRamInfoGoalSeconds = 0.050;

// Named after the row count once it is read (NameMeasures).
std::string gStatus, gRamInfo, gStatusAlone, gRamInfoAlone;
constexpr const char* kPause = "pause/player";

void NameMeasures() {
    const std::string rows = std::to_string(gRows) + "_rows";
    gStatus = "status_" + rows + "/player";
    gRamInfo = "ram_info_frames_" + rows + "/player";
    gStatusAlone = "status_" + rows + "/alone";
    gRamInfoAlone = "ram_info_" + rows + "/alone";
}

// The other commands that, asked alone, only read and are answered from the
// last turn's snapshot (kAloneOnlyReads in the player).
const std::vector<std::string> kOtherLoneReads = {"view",          "windows",        "scopes",        "edit",
                                                  "get-guides",    "get-matrix",     "layer-info",    "steps-of",
                                                  "export-status", "session-status", "stream-status", "chat-log"};
const std::string kStatusWhileMoving = "status_while_pointer_moves/alone";
const std::string kStatusWhileProbed = "status_polled_while_rows_are_probed/alone";

LineClient gClient;
std::map<std::string, std::vector<double>> gTimes;

using benchplayer::WaitUntil;

// After a short rest, a "pause" and the request written together: both are
// run in the same tick, so the time from the pause's answer to the request's
// is the request's own cost, whatever frame the player was drawing when they
// came. The time from the write to the request's answer is kept as well.
void Measure(benchmark::State& state, const std::string& name, const std::string& request) {
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::string first, line;
        const auto start = Clock::now();
        if (!gClient.Send("{\"cmd\":\"pause\"}\n" + request) || !gClient.NextAnswer(first))
            state.SkipWithError("no answer");
        const auto paused = Clock::now();
        if (!gClient.NextAnswer(line)) state.SkipWithError("no answer");
        const auto end = Clock::now();
        const double own = std::chrono::duration<double>(end - paused).count();
        state.SetIterationTime(own);
        state.counters["answer_bytes"] = static_cast<double>(line.size());
        gTimes[name].push_back(own);
        gTimes[name + "/whole"].push_back(std::chrono::duration<double>(end - start).count());
    }
}

// A script's "status": written alone after a rest (the player asleep), timed
// from the write until its whole line is read. The time to its first bytes
// is kept too: the player's wake, tick and writing of the text, where the
// rest is the sending and reading.
void MeasureAlone(benchmark::State& state, const std::string& name, const std::string& request) {
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::string line;
        gClient.ForgetFirstBytes();
        const auto start = Clock::now();
        if (!gClient.Send(request) || !gClient.NextAnswer(line)) state.SkipWithError("no answer");
        const auto end = Clock::now();
        const double whole = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(whole);
        state.counters["answer_bytes"] = static_cast<double>(line.size());
        gTimes[name].push_back(whole);
        gTimes[name + "/first_bytes"].push_back(std::chrono::duration<double>(gClient.FirstBytesAt() - start).count());
    }
}

// Every row's length known, from a "ram-info".
bool EveryRowProbed() {
    const json items = gClient.Ask({{"cmd", "ram-info"}}).value("items", json::array());
    return items.size() == static_cast<std::size_t>(gRows) &&
           std::all_of(items.begin(), items.end(), [](const json& row) { return row.value("duration", 0) > 0; });
}

// Right after the load is asked: a lone "status" written again as soon as
// its answer is read, each timed from its write to its whole line, until
// every row is probed (looked at every tenth answer) or two minutes pass.
void PollStatusWhileProbed() {
    std::vector<double>& times = gTimes[kStatusWhileProbed];
    for (const auto deadline = Clock::now() + std::chrono::minutes(2); Clock::now() < deadline;) {
        std::string line;
        const auto start = Clock::now();
        if (!gClient.Send("{\"cmd\":\"status\"}\n") || !gClient.NextAnswer(line)) return;
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (times.size() % 10 == 0 && EveryRowProbed()) return;
    }
}

// Median, 90th percentile and slowest of the polls, in milliseconds.
void PrintPolls(double goal) {
    std::vector<double> times = gTimes[kStatusWhileProbed];
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    const double middle = times[times.size() / 2];
    std::printf("%-34s %8.3f ms median of %zu polls (90th percentile %.3f, slowest %.3f)  goal <= %.0f ms: %s\n",
                kStatusWhileProbed.c_str(), middle * 1e3, times.size(), times[times.size() * 9 / 10] * 1e3,
                times.back() * 1e3, goal * 1e3, middle <= goal ? "met" : "NOT met");
}

using benchstats::Median;

// Median, fastest and slowest of one measure's runs, in milliseconds.
void PrintSpread(const std::string& name, double goal) {
    std::vector<double> times = gTimes[name];
    if (times.empty()) return;
    const auto [low, high] = std::minmax_element(times.begin(), times.end());
    const double middle = Median(times), pause = Median(gTimes[std::string(kPause) + "/whole"]);
    std::printf(
        "%-34s %8.3f ms median of %zu (%.3f to %.3f); two \"pause\"s written together %.3f ms  goal <= %.0f ms: %s\n",
        name.c_str(), middle * 1e3, times.size(), *low * 1e3, *high * 1e3, pause * 1e3, goal * 1e3,
        middle <= goal ? "met" : "NOT met");
    if (const std::vector<double>& first = gTimes[name + "/first_bytes"]; !first.empty())
        std::printf("%-34s first bytes after %.3f ms median, the rest of the line %.3f ms\n", "", Median(first) * 1e3,
                    (middle - Median(first)) * 1e3);
}

void PrintLine(const std::string& ours, double goal) {
    const double a = Median(gTimes[ours]), b = Median(gTimes[kPause]);
    const double whole = Median(gTimes[ours + "/whole"]);
    if (a <= 0.0 || b <= 0.0) return;
    std::printf("%-34s own %8.3f ms (pause's own %6.3f ms)  from the write %8.3f ms  goal <= %.0f ms: %s\n",
                ours.c_str(), a * 1e3, b * 1e3, whole * 1e3, goal * 1e3, a <= goal ? "met" : "NOT met");
}

// The rows, each a hard link of one short clip, in a playlist file.
bool MakePlaylist(const fs::path& home, fs::path& playlist, std::string& first) {
    const fs::path clip = home / "clip.mp4";
    if (!benchplayer::MakeTestClip(clip.string(), "testsrc=s=640x360:r=24:d=4")) return false;
    std::vector<std::string> paths;
    if (!benchplayer::WriteLinkedPlaylist(home, clip, gRows, &paths)) return false;
    first = paths.front();
    playlist = home / "rows.qjl";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 2 || (argc == 2 && (gRows = std::atoi(argv[1])) <= 0)) {
        std::fprintf(stderr, "Usage: %s [rows, 1000 unless given]\n", argv[0]);
        return 1;
    }
    NameMeasures();
    fs::path home;
    if (!benchplayer::MakeHomeOnDisplay("dovrane-bench-status", home)) return 1;
    fs::path playlist;
    std::string first;
    if (!MakePlaylist(home, playlist, first)) {
        std::fprintf(stderr, "Could not make the %d rows in %s.\n", gRows, home.c_str());
        return 1;
    }
    if (!benchplayer::OpenPlayer(home, first, gClient)) return 1;
    gClient.Ask({{"cmd", "load-playlist"}, {"path", playlist.string()}});
    PollStatusWhileProbed();
    const bool loaded = WaitUntil(
        [] {
            return gClient.Ask({{"cmd", "ram-info"}}).value("items", json::array()).size() ==
                   static_cast<std::size_t>(gRows);
        },
        std::chrono::seconds(120));
    gClient.Ask({{"cmd", "playlist-play"}, {"index", 0}});
    gClient.Ask({{"cmd", "play"}});
    // Half the clip's frames cached, then the player rests.
    const bool cached = WaitUntil(
        [] {
            const json items = gClient.Ask({{"cmd", "ram-info"}}).value("items", json::array());
            return !items.empty() && items[0].value("cached_frames", 0) >= 48;
        },
        std::chrono::seconds(60));
    gClient.Ask({{"cmd", "pause"}});
    // Every row probed (the probes run on the main loop), then the cards and
    // the paused fill done: the player draws no frames of its own.
    const bool probed = WaitUntil(EveryRowProbed, std::chrono::seconds(300));
    // "fps" counts frames made, and each "status" makes one it leaves
    // undrawn, so the asking alone would never read as rest: what is
    // counted is the frames drawn over a second.
    const auto drawn_frames = [] {
        const json redraw = gClient.Ask({{"cmd", "status"}}).value("redraw", json::object());
        return redraw.value("frames", int64_t{0}) - redraw.value("unchanged", int64_t{0});
    };
    const bool settled = probed && WaitUntil(
                                       [&drawn_frames] {
                                           const int64_t before = drawn_frames();
                                           std::this_thread::sleep_for(std::chrono::seconds(1));
                                           return drawn_frames() - before <= 1;
                                       },
                                       std::chrono::seconds(60));
    if (!settled) std::fprintf(stderr, "The player kept drawing; the times include its frames.\n");
    if (!loaded || !cached) {
        std::fprintf(stderr, "The rows did not load or no frames were cached; see %s/player.log.\n", home.c_str());
        benchplayer::StopPlayer();
        return 1;
    }

    benchmark::RegisterBenchmark(gStatus.c_str(),
                                 [](benchmark::State& s) { Measure(s, gStatus, "{\"cmd\":\"status\"}\n"); })
        ->UseManualTime()
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        gRamInfo.c_str(), [](benchmark::State& s) { Measure(s, gRamInfo, "{\"cmd\":\"ram-info\",\"frames\":true}\n"); })
        ->UseManualTime()
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kPause, [](benchmark::State& s) { Measure(s, kPause, "{\"cmd\":\"pause\"}\n"); })
        ->UseManualTime()
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(gStatusAlone.c_str(),
                                 [](benchmark::State& s) { MeasureAlone(s, gStatusAlone, "{\"cmd\":\"status\"}\n"); })
        ->UseManualTime()
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        gRamInfoAlone.c_str(), [](benchmark::State& s) { MeasureAlone(s, gRamInfoAlone, "{\"cmd\":\"ram-info\"}\n"); })
        ->UseManualTime()
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);

    for (const std::string& command : kOtherLoneReads) {
        const std::string name = command + "/alone";
        benchmark::RegisterBenchmark(
            name.c_str(),
            [name, command](benchmark::State& s) { MeasureAlone(s, name, "{\"cmd\":\"" + command + "\"}\n"); })
            ->UseManualTime()
            ->Iterations(10)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(kStatusWhileMoving.c_str(),
                                 [](benchmark::State& s) {
                                     const testsupport::MovingPointer pointer;
                                     MeasureAlone(s, kStatusWhileMoving, "{\"cmd\":\"status\"}\n");
                                 })
        ->UseManualTime()
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);

    benchharness::RunAndSummarise({}, [](const benchmedia::RateCollector&, const benchharness::RunLoads& loads) {
        std::printf("\nMedians; load averages before: %s, after: %s\n", loads.before.c_str(), loads.after.c_str());
        PrintLine(gStatus, kStatusGoalSeconds);
        PrintLine(gRamInfo, kRamInfoGoalSeconds);
        PrintSpread(gStatusAlone, kStatusGoalSeconds);
        PrintSpread(gRamInfoAlone, kStatusGoalSeconds);
        for (const std::string& command : kOtherLoneReads) PrintSpread(command + "/alone", kStatusGoalSeconds);
        PrintSpread(kStatusWhileMoving, kStatusGoalSeconds);
        PrintPolls(kStatusGoalSeconds);
    });
    gClient.Ask({{"cmd", "quit"}});
    benchplayer::StopPlayer();
    fs::remove_all(home);
    return 0;
}
