/*
 * Formats the RAM-fit wording from amounts the caller has already worked out, mostly through one
 * bounded printf helper.
 */
#include "media/cache/ram_fit_texts.h"

#include <algorithm>
#include <cstdio>

namespace {

template <typename... Args>
std::string Printed(const char* format, Args... args) {
    // Longer text is cut at 255 characters. The arguments must match the format's types, since the
    // template passes them on unchecked.
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), format, args...);
    return buffer;
}

}  // namespace

std::array<std::string, 3> RamFitNeedsText(double needed_gb, double available_gb) {
    return {"Needs ", Printed("%.1f GB", needed_gb), Printed(" \xC2\xB7 %.1f GB available", available_gb)};
}

std::string RamFitVerdictText(bool does_not_fit, double needed_gb, double available_gb) {
    if (!does_not_fit) return "Fits: every frame can stay in RAM once loaded.";
    // The floor keeps a tiny excess from printing as 0.0: needing 10.04 with 10.00 available says
    // 0.1 GB.
    return Printed(
        "%.1f GB more than the RAM available: the frames past it are let go\n"
        "and read again from disk as they play (slower than from RAM).",
        std::max(needed_gb - available_gb, 0.1));
}

std::string ProxyCeilingText(int32_t pixels) {
    return pixels > 0 ? "<= " + std::to_string(pixels) + " px" : std::string("no ceiling");
}
