/*
 * Takes a benchmark program from its options to its exit code and gives its measures their timing
 * loops and printed lines. RunRates stops before measuring when the options or the preparation
 * fail, and otherwise hands over to RunAndSummarise, which runs the registered measures through
 * one collector and passes that collector and the load readings to the summary. The helpers that
 * take a State work inside a measure and leave their result in its counters or iteration times.
 */
#include "bench/bench_harness.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include "bench/bench_folder.h"
#include "bench/bench_media.h"

namespace benchharness {

int RunRates(int argc, char** argv, const RateRun& run) {
    benchmark::Initialize(&argc, argv);
    // Initialize takes the options it knows out of argv, so what is left is foreign. Checking
    // before prepare means a mistyped option costs no sample making.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::string error;
    if (run.prepare && !run.prepare(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (run.measures) run.measures();
    RunAndSummarise(run.counter, run.summary);
    return 0;
}

void RunAndSummarise(const std::string& counter, const Summary& summary) {
    RunLoads loads{benchmedia::LoadAverages(), {}};
    benchmedia::RateCollector rates(benchmedia::ConsoleOptions(), counter);
    benchmark::RunSpecifiedBenchmarks(&rates);
    // Read before the summary, which gets both loads by reference.
    loads.after = benchmedia::LoadAverages();
    if (summary) summary(rates, loads);
    benchmark::Shutdown();
}

void RegisterEach(const std::vector<Measure>& measures,
                  const std::function<void(benchmark::internal::Benchmark*)>& settings) {
    for (const auto& [name, measure] : measures) settings(benchmark::RegisterBenchmark(name, measure));
}

void KeepRate(benchmark::State& state, const std::string& counter, double units) {
    // kIsRate divides by the measure's time: 240 units over 2 s give 120. That time is CPU time
    // unless the measure is registered with real or manual time.
    state.counters[counter] = benchmark::Counter(units, benchmark::Counter::kIsRate);
}

void KeepIterationRate(benchmark::State& state, const std::string& counter) {
    KeepRate(state, counter, static_cast<double>(state.iterations()));
}

void TimeEachCall(benchmark::State& state, const std::function<bool()>& once) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Google Benchmark accepts leaving this loop early only after SkipWithError, hence the
        // duty laid on `once`.
        if (!once()) break;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void PrintReferenceLine(int width, const std::string& label, double ours, double rate, const char* unit, double goal) {
    if (ours <= 0.0 || rate <= 0.0) return;
    // The verdict uses the unrounded ratio: 94.96 against 100 prints 0.950, yet misses a goal of
    // 0.95.
    std::printf("  ref %-*s %7.1f %s  ratio %.3f (goal >= %.2f: %s)\n", width, label.c_str(), rate, unit, ours / rate,
                goal, Verdict(ours / rate >= goal));
}

void ClearUntimed(benchmark::State& state, const std::string& folder, bool make_again) {
    state.PauseTiming();
    std::filesystem::remove_all(folder);
    if (make_again) std::filesystem::create_directories(folder);
    state.ResumeTiming();
}

double TakeResultsUntil(std::chrono::steady_clock::time_point start, std::chrono::seconds patience,
                        const std::function<bool()>& done, const std::function<bool()>& take) {
    const auto until = start + patience;
    // Patience counts from `start`, not from this call, and is checked only between takes. The
    // return value does not tell a finished wait from one that ran out, so the caller asks `done`
    // again.
    while (!done() && std::chrono::steady_clock::now() < until)
        if (!take()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool WriteSampleFile(const std::string& stem, const std::string& name, const std::string& text, std::string& path,
                     std::string& error) {
    std::string folder;
    if (!benchmedia::PrivateBenchFolder(stem, folder, error)) return false;
    path = folder + "/" + name;
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    return true;
}

void MeasureProgramRuns(benchmark::State& state, const std::vector<std::string>& arguments, const std::string& counter,
                        double units, const char* failure) {
    double done = 0.0;
    for (auto _ : state) {
        if (benchmedia::RunProgram(arguments, benchmedia::ErrorOutput::Show) != 0) {
            state.SkipWithError(failure);
            break;
        }
        // Reached only after exit code 0, so a failed run adds nothing.
        done += units;
    }
    KeepRate(state, counter, done);
}

bool MakeClipOnce(const std::string& path, const std::string& progress, const std::vector<std::string>& arguments,
                  std::string& error) {
    if (std::filesystem::exists(path)) return true;
    benchmedia::PrintProgressLine(progress);
    const std::string partial = path + ".tmp";
    std::vector<std::string> command = {"ffmpeg", "-loglevel", "error", "-y"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // The output comes last because ffmpeg applies options to the file named after them.
    command.push_back(partial);
    std::error_code renamed;
    if (benchmedia::RunProgram(command, benchmedia::ErrorOutput::Show) == 0)
        std::filesystem::rename(partial, path, renamed);
    // When ffmpeg fails no rename is tried and `renamed` stays clear, so the missing file is what
    // tells; a failed rename shows in `renamed`.
    if (!std::filesystem::exists(path) || renamed) {
        error = "ffmpeg could not make " + path;
        return false;
    }
    return true;
}

}  // namespace benchharness
