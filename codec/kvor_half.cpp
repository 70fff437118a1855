/*
 * Converts between 32-bit floats and 16-bit halves by splitting off the sign and choosing a case
 * by the size of the rest; rounding to a half is done on the bits, so the processor's rounding
 * mode plays no part.
 */
#include "codec/kvor_half.h"

#include <cstring>

namespace kvor {

namespace {

uint32_t FloatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float BitsToFloat(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

uint16_t kvorFloatToHalf(float value) {
    const uint32_t bits = FloatBits(value);
    const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
    const uint32_t a = bits & 0x7FFFFFFFu;
    if (a > 0x7F800000u) {
        // The forced quiet bit keeps a NaN whose payload is shifted away from turning into
        // infinity.
        return static_cast<uint16_t>(sign | 0x7E01u | ((a >> 13) & 0x1FEu));
    }
    if (a >= 0x477FF000u) {  // infinity, or a value rounding to 65520 or more
        return static_cast<uint16_t>(sign | 0x7C00u);
    }
    if (a >= 0x38800000u) {  // a normal half
        // The subtraction moves the exponent bias from 127 to 15: 1.0 is 0x3F800000, shifts to
        // 0x1FC00 and ends as 0x3C00.
        uint32_t h = ((a >> 13) - 0x1C000u) & 0x7FFFu;
        const uint32_t rest = a & 0x1FFFu;
        if (rest > 0x1000u || (rest == 0x1000u && (h & 1u))) {
            ++h;  // may carry into the infinity code, which is the right answer
        }
        return static_cast<uint16_t>(sign | h);
    }
    if (a < 0x33000000u) {  // below half the smallest subnormal
        return sign;
    }
    const uint32_t mantissa = (a & 0x7FFFFFu) | 0x800000u;
    // The result counts units of 2^-24. For 2^-24 itself the shift is 23 and d is 1.
    const uint32_t shift = 126u - (a >> 23);
    uint32_t d = mantissa >> shift;
    const uint32_t dropped = mantissa & ((1u << shift) - 1u);
    const uint32_t halfway = 1u << (shift - 1u);
    if (dropped > halfway || (dropped == halfway && (d & 1u))) {
        // A carry out of the mantissa gives 0x400, the smallest normal half.
        ++d;
    }
    return static_cast<uint16_t>(sign | d);
}

float kvorHalfToFloat(uint16_t half) {
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1Fu;
    const uint32_t mantissa = half & 0x3FFu;
    if (exponent == 0) {
        if (mantissa == 0) {
            return BitsToFloat(sign);
        }
        const float magnitude = static_cast<float>(mantissa) * 5.9604644775390625e-8f;  // 2^-24
        return sign ? -magnitude : magnitude;
    }
    if (exponent == 31) {
        return BitsToFloat(sign | 0x7F800000u | (mantissa << 13));
    }
    return BitsToFloat(sign | ((exponent + 112u) << 23) | (mantissa << 13));
}

}  // namespace kvor
