#pragma once
// The console table of Google Benchmark as usual, and each measure's rate
// kept for a summary printed after the runs: the median when the run was
// repeated (the only figure reported with --benchmark_report_aggregates_only),
// else the single run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace benchmedia {

class RateCollector : public benchmark::ConsoleReporter {
public:
    // `counter`: the user counter that holds each measure's rate.
    RateCollector(OutputOptions options, std::string counter)
        : ConsoleReporter(options), counter_(std::move(counter)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const auto counter = run.counters.find(counter_);
            if (counter == run.counters.end()) continue;
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration) single_[name] = counter->second.value;
            else if (run.aggregate_name == "median")
                median_[name] = counter->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The rate of a measure; 0 when it did not run or failed.
    double RateOf(const std::string& name) const {
        if (const auto median = median_.find(name); median != median_.end()) return median->second;
        const auto single = single_.find(name);
        return single == single_.end() ? 0.0 : single->second;
    }

    // The rate of `over` over that of `under`; 0 when either did not run.
    double RatioOf(const std::string& over, const std::string& under) const {
        const double a = RateOf(over), b = RateOf(under);
        return a > 0.0 && b > 0.0 ? a / b : 0.0;
    }

private:
    std::string counter_;
    std::map<std::string, double> single_;
    std::map<std::string, double> median_;
};

// Colours only on a terminal, as Google Benchmark's own console output does.
inline benchmark::ConsoleReporter::OutputOptions ConsoleOptions() {
    if (isatty(fileno(stdout)) == 0) return benchmark::ConsoleReporter::OO_Tabular;
    return benchmark::ConsoleReporter::OO_ColorTabular;
}

// One line of progress while media are generated, shown at once.
inline void PrintProgressLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace benchmedia
