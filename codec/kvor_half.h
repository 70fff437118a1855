#pragma once
// IEEE 754 binary16 conversions, round to nearest with ties to even. Used by
// the codec and by the picture readers and sample conversions.
#include <cstdint>

namespace kvor {

// Values that round to 65520 or more become infinity; NaN stays a quiet NaN
// keeping part of its payload; tiny values become subnormals or signed zero.
uint16_t kvorFloatToHalf(float value);

// Exact.
float kvorHalfToFloat(uint16_t half);

}  // namespace kvor
