#pragma once
// The picture's histogram as the curves see it: sampled pixels run through
// the grade's stages up to hue and saturation, then counted by bin on the
// ACEScct 0..1 axis, per channel and for all three together. Pure; any thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/grading_params.h"

struct CurvesHistogram {
    std::array<std::vector<uint32_t>, 4> counts;  // all channels, then R, G, B
    int64_t samples = 0;
};

// 4 for float samples, 2 for half and 16-bit ones, else 1.
int32_t CurvesSampleBytes(int32_t gl_type);

// About 14,400 pixels of a 3- or 4-channel picture of `gl_type` samples
// (8-bit, 16-bit, half or float); false, and the histogram empty, when the
// picture cannot be read or no pixel was counted.
bool BuildCurvesHistogram(const uint8_t* pixels, size_t bytes, int32_t width, int32_t height, int32_t gl_type,
                          int32_t channels, const GradingParams& grade, int32_t bins, CurvesHistogram& out);
