#pragma once
// The widget kit's size rules: sizes are pixels at scale 1, rounded half away
// from zero; where a rule takes "s1" a scale that is not positive counts as 1.
#include <cmath>

namespace kit {

inline float S1(float scale) { return scale > 0.0f ? scale : 1.0f; }

// std::round already rounds halves away from zero.
inline float Px(float pixels) { return std::round(pixels); }

// round(pixels x s1).
inline float ScaledS1(float pixels, float scale) { return std::round(pixels * S1(scale)); }

}  // namespace kit
