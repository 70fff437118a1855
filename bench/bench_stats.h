#pragma once
// The figures the benchmarks report of their repeated measures.
#include <algorithm>
#include <cstddef>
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

}  // namespace benchstats
