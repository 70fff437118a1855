#pragma once
// The four tone curves of a grade, kept as plain data so a grade copies as one block.
#include <array>
#include <cstdint>

struct CurvePoint {
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const CurvePoint&) const = default;
};

// One curve: a point count (2 to 16) and 16 point slots; only the first `count` are used.
struct GradeCurve {
    static constexpr int kMaxPoints = 16;
    static constexpr int kMinPoints = 2;

    int32_t count = 2;
    std::array<CurvePoint, kMaxPoints> points{{{0.0f, 0.0f}, {1.0f, 1.0f}}};

    bool operator==(const GradeCurve&) const = default;
};

enum CurveChannel : int { kCurveMaster = 0, kCurveRed = 1, kCurveGreen = 2, kCurveBlue = 3 };

// Master, red, green and blue, in that order; the default is four identity curves.
struct GradeCurves {
    static constexpr int kCurveCount = 4;

    std::array<GradeCurve, kCurveCount> channels{};

    bool operator==(const GradeCurves&) const = default;
};
