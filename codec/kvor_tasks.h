#pragma once
// The codec's parallel loop and half-float conversions as the file-format
// code uses them. They run on the codec pool once it is part of the codec;
// until then the loop runs on the calling thread and the halves come from
// Imath, whose conversion rounds to nearest even too.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace kvor {

void forEachIndex(size_t count, const std::function<void(size_t index)>& body);
float halfToFloat(uint16_t half);
uint16_t floatToHalf(float value);

}  // namespace kvor
