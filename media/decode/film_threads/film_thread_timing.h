#pragma once
// The two decode stamps of the seek timing: when the film thread began and
// ended decoding the frame the seek timing measures (steady clock, seconds).
#include <atomic>

struct TimedDecodeStamps {
    std::atomic<double> start_seconds{0.0};
    std::atomic<double> end_seconds{0.0};
};

// The process's stamps.
TimedDecodeStamps& TimedDecode();

// Sets the end stamp to 0 and the start stamp to now; returns now.
double MarkTimedDecodeStart();
// Sets the end stamp to now; returns now.
double MarkTimedDecodeEnd();
