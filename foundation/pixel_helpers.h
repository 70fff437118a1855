#pragma once
// Reading single pixel values out of decoded picture buffers.
#include <array>
#include <cstddef>
#include <cstdint>

// The largest finite half float.
inline constexpr float kLargestHalf = 65504.0f;

// Exact conversion of an IEEE 754 binary16 value to binary32: signed zeros,
// subnormals, infinities and NaN payloads (quiet bit included) carry over.
float HalfToFloat(std::uint16_t half);

// Red, green, blue and alpha of one pixel of a tightly packed buffer whose
// component type is an OpenGL type constant: GL_HALF_FLOAT (0x140B) and
// GL_FLOAT (0x1406) are read as such, any other type as unsigned bytes divided
// by 255. Alpha is 1 unless the pixel has a fourth component; a pixel of
// fewer than three components reads its missing colours as 0.
// Nothing is clamped.
std::array<float, 4> ReadPixelRgba(const void* firstComponent, std::size_t pixelIndex, std::uint32_t glType,
                                   int componentsPerPixel);
