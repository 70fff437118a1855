/*
 * Prints a positive, finite rate either whole or to three decimals with the trailing zeros cut.
 */
#include "playlist/frame_rate_text.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kWholeTolerance = 0.001;

}  // namespace

std::string CompactNumberText(double rate) {
    if (!std::isfinite(rate) || rate <= 0.0) return {};
    const double whole = std::round(rate);
    // Large enough for any finite double written in full.
    char buffer[400];
    // 23.9995 is 0.0005 from 24 and becomes "24"; 23.976 is 0.024 away and keeps its decimals.
    if (std::fabs(rate - whole) <= kWholeTolerance) {
        std::snprintf(buffer, sizeof(buffer), "%.0f", whole);
        return buffer;
    }
    std::snprintf(buffer, sizeof(buffer), "%.3f", rate);
    std::string text = buffer;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}
