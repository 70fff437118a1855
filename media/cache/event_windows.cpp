/*
 * Both functions first drop expired entries from the front, which relies on callers appending in
 * time order.
 */
#include "media/cache/event_windows.h"

double EventRatePerSecond(EventWindow& window, double now) {
    const double edge = now - window.window_seconds;
    while (!window.stamps.empty() && window.stamps.front() <= edge) window.stamps.pop_front();
    if (window.window_seconds <= 0.0) return 0.0;
    // With a 2 s window at now = 10, stamps 8, 9 and 9.5 leave two, so 1.0 per second.
    return static_cast<double>(window.stamps.size()) / window.window_seconds;
}

double TimedSampleRing::FrontWithin(double now) {
    const double edge = now - window_seconds;
    while (!samples.empty() && samples.front().first <= edge) samples.pop_front();
    return samples.empty() ? 0.0 : samples.front().second;
}
