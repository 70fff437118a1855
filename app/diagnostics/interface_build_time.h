#pragma once
// How long each interface frame takes to build, from the moment its new
// frame has begun to the moment before it is rendered: the count, the last,
// the longest of the last 240 frames and the total, in milliseconds. Main
// thread.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// Once, after the interface context is made (it must be current): hooks the
// measure to the context's frame start and render. `clock` gives seconds;
// null takes the window library's clock.
void InstallUiFrameTimer(double (*clock)() = nullptr);
// What the hooks run, with the clock's reading in seconds. A stop without a
// start files nothing; a negative span counts as 0.
void StartUiBuildTimer(double now);
void StopUiBuildTimer(double now);
// The last frame's build time and the longest of the last 240, in ms.
double LastUiBuildMs();
double MaxUiBuildMs();
// Every build time since the start, never capped by the ring: their sum in
// ms and their number.
double UiTimeTotal();
uint64_t UiTimeCount();
// The build times the ring still holds, oldest first (at most 240): what a
// benchmark takes the median and tail of a stretch of frames from.
std::vector<double> RecentUiBuildMs();
// Files the busy time of a main-loop turn that built an interface frame (its
// wait for events left out): the whole frame's cost on the main thread.
void RecordFrameTurnMs(double busy_ms);
// The frame rate the interface draws at when it has something to draw:
// 1000 over the mean busy time of the last 60 such turns, so that the idle
// waits between frames of a still screen do not read as a slow interface.
// 0 before any turn.
double InterfaceDrawingFrameRate();
// {"count", "last", "recent", "recent_max", "total", "turn_count", "turn_recent"}:
// the turns' times oldest first, at most 240.
nlohmann::json InterfaceBuildTimesJson();
// The same object as compact JSON text, written again only after a build or
// a turn was filed: a still screen's answers reuse it (its 480 numbers are
// the costliest part of a small answer to write).
const std::string& InterfaceBuildTimesText();
