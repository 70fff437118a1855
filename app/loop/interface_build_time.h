#pragma once
// How long each interface frame takes to build, from the start of the frame
// to the draw lists' hand-over before the swap: the count, the last, the
// longest of the last 240 frames and the total, in milliseconds. Main thread.
#include <nlohmann/json_fwd.hpp>

void StartUiBuildTimer();
void StopUiBuildTimer();
// The last frame's build time and the longest of the last 240, in ms.
double LastUiBuildMs();
double MaxUiBuildMs();
// {"count", "last", "recent_max", "total"}.
nlohmann::json InterfaceBuildTimesJson();

// The slowest recent frame time, fading by a tenth a frame: max(held x 0.9, max(value, 0)).
double DecayingPeak(double held, double value);
// A double click's two presses may lie further apart while frames are slow,
// since each press is only seen at a frame's start: min(1, max(base, base + 2 x peak)).
double DoubleClickTimeFor(double base, double peak);
// Before each interface frame: follows the last frame time and sets the
// interface's double-click time from a 0.3 s base.
void WidenDoubleClickForSlowFrames();
