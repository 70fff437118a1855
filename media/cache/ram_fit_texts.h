#pragma once
// The words of the playlist's RAM-fit line and of its explanation: how much
// memory the playlist's frames need against what is available, in GiB.
#include <array>
#include <cstdint>
#include <string>

// "Needs ", the needed amount as "%.1f GB" and " · %.1f GB available".
std::array<std::string, 3> RamFitNeedsText(double needed_gb, double available_gb);

// Over budget: how much more than the RAM available (at least 0.1 GB) and
// what happens to the frames past it; otherwise that every frame fits.
std::string RamFitVerdictText(bool does_not_fit, double needed_gb, double available_gb);

// The proxy ceiling a plan was weighed under: "<= N px", or "no ceiling"
// for a pixel count not above 0.
std::string ProxyCeilingText(int32_t pixels);
