#include "tests/support/machine_load.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "platform/checked_build.h"

namespace testsupport {

namespace {

// The processors this program may run on: a run pinned to two of a larger
// machine's (taskset) shares those two with all it starts, however idle the
// others are, so the machine's load is counted against them.
long ProcessorsToRunOn() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) > 0) return CPU_COUNT(&allowed);
    return ::sysconf(_SC_NPROCESSORS_ONLN);
}

}  // namespace

double LoadStretch() {
    std::ifstream file("/proc/loadavg");
    double last_minute = 0.0;
    const long processors = ProcessorsToRunOn();
    if (!(file >> last_minute) || processors < 1) return 1.0;
    return std::clamp(last_minute / static_cast<double>(processors), 1.0, kMostLoadStretch);
}

std::chrono::milliseconds LoadScaled(std::chrono::milliseconds patience) {
    const double stretch = LoadStretch() * CheckedBuildSlowdown();
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(patience.count() * stretch));
}

}  // namespace testsupport
