#pragma once
// How long a wait gives a peer on this machine now: a deadline fits an idle
// machine, and a machine busy past its processors runs every peer slower by
// about the number of runnable tasks a processor, so a wait is stretched by
// that much (up to kMostLoadStretch), never shortened.
#include <chrono>

namespace testsupport {

inline constexpr double kMostLoadStretch = 4.0;

// The last minute's load average a processor of the machine, between 1 and
// kMostLoadStretch; 1 where the load cannot be read.
double LoadStretch();

// `patience` stretched by LoadStretch() and by a checked build's own pace
// (CheckedBuildSlowdown, platform/checked_build.h).
std::chrono::milliseconds LoadScaled(std::chrono::milliseconds patience);

// The moment a wait of `patience` (stretched) that starts now gives up.
inline std::chrono::steady_clock::time_point DeadlineAfter(std::chrono::milliseconds patience) {
    return std::chrono::steady_clock::now() + LoadScaled(patience);
}

}  // namespace testsupport
