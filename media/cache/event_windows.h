#pragma once
// Sliding time windows of the decode statistics, the inspector and playback's
// health: events counted per second over the last few seconds (frames shown,
// frames missed), and the oldest sample still inside a window (the longest
// busy turn). Each window belongs to its caller's thread; reading it drops
// what has left the window.
#include <deque>
#include <utility>

// Time stamps in seconds, oldest first.
struct EventWindow {
    double window_seconds = 0.0;
    std::deque<double> stamps;
};

// Drops the stamps at or before now - window (a stamp exactly on the edge is
// dropped), then gives the count per second; 0 when the window is not positive.
double EventRatePerSecond(EventWindow& window, double now);

// (time in seconds, value) samples, oldest first.
struct TimedSampleRing {
    double window_seconds = 0.0;
    std::deque<std::pair<double, double>> samples;

    // Drops the samples at or before now - window, then gives the oldest
    // remaining value; 0 when none remains.
    double FrontWithin(double now);
};
