#pragma once
// The steady time a component reads where its behaviour hangs on time passing
// (a heartbeat that stops, a retry a second later, a write at least every two
// seconds). The player gives the real clock; a test gives one it moves on
// itself, so it waits on what it checks instead of sleeping.
#include <chrono>
#include <functional>

using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

inline std::chrono::steady_clock::time_point RealSteadyNow() { return std::chrono::steady_clock::now(); }
