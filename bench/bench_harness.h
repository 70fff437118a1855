#pragma once
// What the benchmark programs share, so that each keeps only what it
// measures and what its figures mean: the run (options read, sample made,
// measures run with each one's rate kept, then the summary with the load it
// ran at), the timing of reference programs beside ours, and the lines that
// set our rate against a reference's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_rates.h"

namespace benchharness {

// The system's load averages as the run began and as it ended: a loaded
// machine moves every figure, so the summaries name the load they ran at.
struct RunLoads {
    std::string before;
    std::string after;
};

using Summary = std::function<void(const benchmedia::RateCollector& rates, const RunLoads& loads)>;

struct RateRun {
    // The user counter that holds each measure's rate.
    std::string counter;
    // Makes what the measures read; false with `error` stops the run. May be empty.
    std::function<bool(std::string& error)> prepare;
    // Registers the measures; empty when BENCHMARK() registered them.
    std::function<void()> measures;
    // Prints what the rates mean against their goals. May be empty.
    Summary summary;
};

// Runs the registered measures with their rates in `counter` kept, prints
// `summary` (may be empty) and shuts Google Benchmark down.
void RunAndSummarise(const std::string& counter, const Summary& summary);

using Measure = std::pair<const char*, void (*)(benchmark::State&)>;

// Registers each of `measures` (ours and its references side by side) with
// the same `settings`: real or manual time, the unit, a minimum time or a count.
void RegisterEach(const std::vector<Measure>& measures,
                  const std::function<void(benchmark::internal::Benchmark*)>& settings);

// The program's exit code: 1 when an option is not Google Benchmark's or the
// preparation failed (said on the error output), else 0.
int RunRates(int argc, char** argv, const RateRun& run);

// Keeps `units` done over the measure's time as the rate in `counter`.
void KeepRate(benchmark::State& state, const std::string& counter, double units);
// The same for one unit an iteration (frames, pictures or documents a second).
void KeepIterationRate(benchmark::State& state, const std::string& counter);

// Runs `once` an iteration, each call timed by hand (for a measure
// registered with UseManualTime): `once` returns false to stop the measure,
// having said why with SkipWithError.
void TimeEachCall(benchmark::State& state, const std::function<bool()>& once);

// Removes `folder` with the measure's clock paused, so that clearing up
// after the iteration before is left out, and makes it again, empty, when
// `make_again`.
void ClearUntimed(benchmark::State& state, const std::string& folder, bool make_again);

// Waits for a worker's results: `take` is asked for the next one (false when
// none was ready, which rests the caller 200 microseconds) until `done` holds
// or `patience` ran out. The seconds from `start` to the end of the wait.
double TakeResultsUntil(std::chrono::steady_clock::time_point start, std::chrono::seconds patience,
                        const std::function<bool()>& done, const std::function<bool()>& take);

// Writes `text` as `name` in the private folder "<temporary folder>/<stem><uid>";
// its path in `path`. False with `error` when the folder is not usable.
bool WriteSampleFile(const std::string& stem, const std::string& name, const std::string& text, std::string& path,
                     std::string& error);

// Times a reference program: `arguments` run once an iteration (no shell; a
// command line of pipes or redirections goes through {"sh", "-c", line}),
// each run counting `units` towards the rate in `counter`. The measure stops
// with `failure` at the first run that does not exit 0.
void MeasureProgramRuns(benchmark::State& state, const std::vector<std::string>& arguments, const std::string& counter,
                        double units, const char* failure);

// Makes `path` with ffmpeg unless a run before made it: `arguments` go
// between "ffmpeg -loglevel error -y" and the output (with "-f", as the
// partial name has no ending to tell the format). The clip is written under a
// partial name first, so that an interrupted run leaves nothing a later run
// takes for a finished clip; `progress` is shown before a clip is made.
// False with `error` when ffmpeg failed.
bool MakeClipOnce(const std::string& path, const std::string& progress, const std::vector<std::string>& arguments,
                  std::string& error);

// "  ref <label> <rate> <unit>  ratio <ours / rate> (goal >= <goal>: met)",
// the label padded to `width`; nothing when either side did not run.
void PrintReferenceLine(int width, const std::string& label, double ours, double rate, const char* unit, double goal);

// "met" or the words a benchmark prints for a goal missed, in its own case.
inline const char* Verdict(bool met, const char* yes = "met", const char* no = "NOT MET") { return met ? yes : no; }

}  // namespace benchharness
