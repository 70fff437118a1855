#pragma once
// Matching a clip's look to a master's: the average colour, brightness,
// contrast and saturation of a thumbnail, and the grade that carries the
// master's look over to another clip measured the same way. Pure functions.
#include <cstdint>
#include <vector>

#include "model/grading_params.h"

struct ThumbnailLook {
    double mean_r = 0.0;
    double mean_g = 0.0;
    double mean_b = 0.0;
    double mean_y = 0.0;
    double std_y = 0.0;
    double mean_sat = 0.0;
    int32_t count = 0;  // pixels used
};

// Pixels are RGBA floats, row by row. Nearly transparent pixels and pixels
// with a value that is not finite are left out; all zero when nothing counts.
ThumbnailLook MeasureThumbnailLook(const std::vector<float>& pixels, int32_t width, int32_t height);

// A look a grade can be derived from: pixels counted, some brightness, every
// figure finite.
bool LookMeasured(const ThumbnailLook& look);

// `target` becomes the master's grade (keeping its own mask), with exposure,
// RGB gains, saturation and contrast corrected by the two looks when both
// were measured.
void MatchGradeToMaster(const GradingParams& master, const ThumbnailLook& master_look, const ThumbnailLook& target_look,
                        GradingParams& target);
