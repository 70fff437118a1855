/*
 * Turns one pixel of a raw picture buffer into four floats. ReadPixelRgba finds the pixel's first
 * component and has ComponentAsFloat read those that are present; the GL type given there also
 * sets the element width, and half floats are widened by HalfToFloat. The buffer's length is not
 * known here, so the caller must pass an index that lies within it.
 */
#include "foundation/pixel_helpers.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

constexpr std::uint32_t kGlHalfFloat = 0x140B;
constexpr std::uint32_t kGlFloat = 0x1406;

// Component reads go through memcpy: frame buffers need not be aligned for the type.
template <typename T>
T LoadComponent(const unsigned char* base, std::size_t element) {
    T value;
    std::memcpy(&value, base + element * sizeof(T), sizeof(T));
    return value;
}

float ComponentAsFloat(const unsigned char* base, std::size_t element, std::uint32_t glType) {
    switch (glType) {
        case kGlHalfFloat: return HalfToFloat(LoadComponent<std::uint16_t>(base, element));
        case kGlFloat: return LoadComponent<float>(base, element);
        default: return static_cast<float>(base[element]) / 255.0f;
    }
}

}  // namespace

float HalfToFloat(std::uint16_t half) {
    const std::uint32_t sign = static_cast<std::uint32_t>(half & 0x8000) << 16;
    const std::uint32_t exponent = (half >> 10) & 0x1F;
    std::uint32_t mantissa = half & 0x3FF;

    std::uint32_t bits = 0;
    if (exponent == 0 && mantissa == 0) {
        bits = sign;
    } else if (exponent == 0) {
        // Subnormal: normalise, moving the exponent down once per shift.
        std::uint32_t shifts = 0;
        while ((mantissa & 0x400) == 0) {
            mantissa <<= 1;
            ++shifts;
        }
        mantissa &= 0x3FF;
        // The smallest half, 0x0001, takes 10 shifts to bring its bit up to 0x400, giving exponent
        // 103, which is 2 to the power -24.
        bits = sign | ((113 - shifts) << 23) | (mantissa << 13);
    } else if (exponent == 31) {
        bits = sign | 0x7F800000 | (mantissa << 13);
    } else {
        // 112 is the difference of the exponent biases, 127 - 15, and 13 that of the mantissa
        // widths, 23 - 10: 0x3C00 has exponent 15, which becomes 127, so 1.0.
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    }
    return std::bit_cast<float>(bits);
}

std::array<float, 4> ReadPixelRgba(const void* firstComponent, std::size_t pixelIndex, std::uint32_t glType,
                                   int componentsPerPixel) {
    const auto* base = static_cast<const unsigned char*>(firstComponent);
    // A negative count would turn into a huge offset in the cast below; as 0 it yields 0, 0, 0, 1
    // without reading the buffer.
    const int count = componentsPerPixel < 0 ? 0 : componentsPerPixel;
    const std::size_t first = pixelIndex * static_cast<std::size_t>(count);
    // Never read past the pixel: a narrower pixel leaves its missing colour
    // components at 0 and its alpha opaque.
    auto component = [&](int i, float missing) {
        return i < count ? ComponentAsFloat(base, first + i, glType) : missing;
    };
    return {component(0, 0.0f), component(1, 0.0f), component(2, 0.0f), component(3, 1.0f)};
}
