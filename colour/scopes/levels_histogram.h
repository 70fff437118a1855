#pragma once
// The Levels input axis: where a Levels input value lands on the display
// (through the stages from Levels to the display), the way back, and the
// scopes' display-luma histogram carried onto that axis, so that the Levels
// band shows the picture under the handles that move it.
#include <cstdint>
#include <vector>

#include "model/grading_params.h"

// Luma of the grey (v, v, v) run through the stages "levels" to "display_lut".
float LevelToDisplayLuma(const GradingParams& grade, float v);

// The Levels input value shown at display luma `y`: 0 at or below the graded
// black, 1 at or above the graded white, else found by 40 halvings.
float DisplayLumaToLevel(const GradingParams& grade, float y);

// Spreads each display-luma bin over the output bins its interval maps to on
// the Levels axis, in proportion to the overlap; `bins` output bins (empty
// for none or no input). The axis edges are kept per thread while the grade
// and the bin count stand.
std::vector<float> RemapLumaHistogramToLevels(const std::vector<uint32_t>& counts, const GradingParams& grade,
                                              int32_t bins);

// The two halves of the remap: the Levels value of each display bin's upper
// edge (1 for the last), then the spreading.
std::vector<double> LevelsAxisEdges(const GradingParams& grade, size_t display_bins);
std::vector<float> SpreadOverLevels(const std::vector<uint32_t>& counts, const std::vector<double>& edges,
                                    int32_t bins);

// The Levels histogram of the row and frame on screen. While the levels are
// dragged only the bins inside the input range are refreshed, so the picture
// outside it does not jump with the handles.
class LevelsHistogramCache {
public:
    const std::vector<float>& Update(int32_t row, int32_t frame, const std::vector<float>& histogram, float lo,
                                     float hi);

private:
    int32_t row_ = -1;
    int32_t frame_ = -1;
    bool held_ = false;
    std::vector<float> bins_;
};

// The input range a grade's Levels stage refreshes: in_black..in_white, or
// the whole axis while the stage is off.
void LevelsRefreshRange(const GradingParams& grade, float& lo, float& hi);
