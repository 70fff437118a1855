/*
 * Runs the loop body in index order on the calling thread and converts halves through Imath by
 * their bit patterns.
 */
#include "codec/kvor_tasks.h"

#include <Imath/half.h>

namespace kvor {

void forEachIndex(size_t count, const std::function<void(size_t index)>& body) {
    for (size_t i = 0; i < count; ++i) body(i);
}

float halfToFloat(uint16_t half) {
    Imath::half value;
    value.setBits(half);
    return static_cast<float>(value);
}

uint16_t floatToHalf(float value) { return Imath::half(value).bits(); }

}  // namespace kvor
