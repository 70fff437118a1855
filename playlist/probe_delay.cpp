#include "playlist/probe_delay.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {
constexpr int32_t kLongestProbeDelayMs = 60000;
}

namespace detail {
int32_t ProbeDelayMillisecondsOf(const char* value) {
    if (!value || !*value) return 0;
    int64_t milliseconds = 0;
    for (const char* c = value; *c; ++c) {
        if (*c < '0' || *c > '9') return 0;
        milliseconds = milliseconds * 10 + (*c - '0');
        if (milliseconds > kLongestProbeDelayMs) milliseconds = kLongestProbeDelayMs + 1;
    }
    return static_cast<int32_t>(milliseconds > kLongestProbeDelayMs ? kLongestProbeDelayMs : milliseconds);
}
}  // namespace detail

void ApplyTestProbeDelay() {
    static const int32_t delay = detail::ProbeDelayMillisecondsOf(std::getenv("DOVRANE_TEST_PROBE_DELAY_MS"));
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
}
