#pragma once
// Per-hue-range adjustments of a grade; the defaults change nothing.
#include <array>

struct HueRange {
    float hue = 0.0f;         // shift in degrees
    float saturation = 1.0f;  // factor
    float lightness = 0.0f;

    bool operator==(const HueRange&) const = default;
};

enum HueRangeIndex : int {
    kHueRangeReds = 0,
    kHueRangeYellows = 1,
    kHueRangeGreens = 2,
    kHueRangeCyans = 3,
    kHueRangeBlues = 4,
    kHueRangeMagentas = 5,
};

struct HueRanges {
    static constexpr int kRangeCount = 6;

    std::array<HueRange, kRangeCount> ranges{};
    // Lightness of the whole set, -1 to 1. Kept as a float: the grading maths and
    // the JSON form carry fractional values here, which an integer would drop.
    float lightness = 0.0f;

    bool operator==(const HueRanges&) const = default;
};
