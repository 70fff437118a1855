#include "tests/support/machine_load.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "platform/checked_build.h"

namespace testsupport {

double LoadStretch() {
    std::ifstream file("/proc/loadavg");
    double last_minute = 0.0;
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (!(file >> last_minute) || processors < 1) return 1.0;
    return std::clamp(last_minute / static_cast<double>(processors), 1.0, kMostLoadStretch);
}

std::chrono::milliseconds LoadScaled(std::chrono::milliseconds patience) {
    const double stretch = LoadStretch() * CheckedBuildSlowdown();
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(patience.count() * stretch));
}

}  // namespace testsupport
