/*
 * Stamps the start and end of a timed decode in one process-wide record, on the steady clock.
 */
#include "media/decode/film_threads/film_thread_timing.h"

#include <chrono>

namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

TimedDecodeStamps& TimedDecode() {
    static auto* const stamps = new TimedDecodeStamps();
    return *stamps;
}

double MarkTimedDecodeStart() {
    const double now = SteadySeconds();
    // Cleared before the new start is stored, so an earlier decode's end is not paired with it.
    TimedDecode().end_seconds.store(0.0);
    TimedDecode().start_seconds.store(now);
    return now;
}

double MarkTimedDecodeEnd() {
    const double now = SteadySeconds();
    TimedDecode().end_seconds.store(now);
    return now;
}
