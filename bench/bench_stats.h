#pragma once
// The figures the benchmarks report of their repeated measures.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace benchstats {

// The middle measure (the mean of the two middle ones for an even count);
// `none` when nothing was measured.
inline double Median(std::vector<double> values, double none = 0.0) {
    if (values.empty()) return none;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// "median (lowest to highest)" of `values`, each printed as `format` (one
// printf conversion of a double, "%.0f ms"); "none" when nothing was measured.
inline std::string MedianAndSpread(const std::vector<double>& values, const char* format) {
    if (values.empty()) return "none";
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const std::string figure = std::string(format) + " (" + format + " to " + format + ")";
    char text[96];
    std::snprintf(text, sizeof text, figure.c_str(), Median(values), *low, *high);
    return text;
}

// The rounds a run asks for in `variable` (at least `least`), or `fallback`
// when it asks for none.
inline int RoundsAsked(const char* variable, int fallback, int least = 1) {
    const char* asked = std::getenv(variable);
    return asked != nullptr ? std::max(least, std::atoi(asked)) : fallback;
}

}  // namespace benchstats
