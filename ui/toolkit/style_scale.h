#pragma once
// The interface scale rules that every widget shares: pixel sizes are given at
// scale 1, multiplied by the scale and rounded half away from zero so that
// edges land on whole pixels.
#include <cmath>

// The scale, with a value of 0 or less counting as 1.
inline float ScaleOrOne(float scale) { return scale > 0.0f ? scale : 1.0f; }

// Rounding half away from zero (0.5 gives 1, -0.5 gives -1).
inline float RoundPixels(float value) { return std::round(value); }

// round(pixels x scale), the scale taken as given.
inline float ScaledPixels(float pixels, float scale) { return RoundPixels(pixels * scale); }

// round(pixels x scale), a scale of 0 or less counting as 1.
inline float ScaledPixelsOrOne(float pixels, float scale) { return ScaledPixels(pixels, ScaleOrOne(scale)); }
