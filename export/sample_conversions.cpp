/*
 * Converts sample arrays four at a time with vector types and finishes the remaining zero to three
 * samples with scalar code that gives the same results. The two float conversions work on flat
 * arrays, whatever the channels mean. The interleaving functions reorder planes into RGBA, and the
 * row version picks the byte or 16-bit one and finds each row's place.
 */
#include "export/sample_conversions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Four lanes: what every x86-64 processor has, and the same width elsewhere.
using FloatLanes = float __attribute__((vector_size(16)));
using IntLanes = int32_t __attribute__((vector_size(16)));
using ShortLanes = uint16_t __attribute__((vector_size(8)));
constexpr std::size_t kLanes = 4;

// Above 2^23 a float has no fraction bits, so adding and taking away 2^23
// rounds a value in [0, 2^23) to the nearest integer (ties to even) exactly.
constexpr float kRoundingShift = 8388608.0f;

float ScalarSampleOf(float value) {
    // The test for not a number comes first because std::clamp would hand such a value through,
    // and lround has no defined result for it.
    const float clamped = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    return static_cast<float>(std::lround(clamped * 65535.0f));
}

}  // namespace

void SamplesToUnitFloats(const uint16_t* in, float* out, std::size_t count) {
    const FloatLanes scale = {65535.0f, 65535.0f, 65535.0f, 65535.0f};
    std::size_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        ShortLanes samples;
        // memcpy lets the input start at any sample; a direct vector load would demand its
        // alignment.
        std::memcpy(&samples, in + i, sizeof samples);
        // Dividing, not multiplying by a rounded 1/65535, keeps each lane equal to the scalar
        // division below.
        const FloatLanes values = __builtin_convertvector(samples, FloatLanes) / scale;
        std::memcpy(out + i, &values, sizeof values);
    }
    for (; i < count; ++i) out[i] = in[i] / 65535.0f;
}

void UnitFloatsToSamples(const float* in, uint16_t* out, std::size_t count) {
    const FloatLanes zero = {0.0f, 0.0f, 0.0f, 0.0f};
    const FloatLanes one = {1.0f, 1.0f, 1.0f, 1.0f};
    const FloatLanes full = {65535.0f, 65535.0f, 65535.0f, 65535.0f};
    const FloatLanes shift = {kRoundingShift, kRoundingShift, kRoundingShift, kRoundingShift};
    const FloatLanes half_below = {-0.5f, -0.5f, -0.5f, -0.5f};
    std::size_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        FloatLanes values;
        std::memcpy(&values, in + i, sizeof values);
        // A comparison with a lane that is not a number is false: it becomes 0.
        values = zero < values ? values : zero;
        values = one < values ? one : values;
        const FloatLanes scaled = values * full;
        // For 2.5 the sum ties to the even 8388610, giving 2; the difference of -0.5 then adds one
        // below, giving 3. For 3.5 the tie already goes up to 4 and nothing is added.
        const FloatLanes nearest_even = (scaled + shift) - shift;
        // A tie went down to an even integer where lround goes up: a lane of
        // the comparison is -1 when true.
        const IntLanes rounded =
            __builtin_convertvector(nearest_even, IntLanes) - ((nearest_even - scaled) == half_below);
        const ShortLanes samples = __builtin_convertvector(rounded, ShortLanes);
        std::memcpy(out + i, &samples, sizeof samples);
    }
    for (; i < count; ++i) out[i] = static_cast<uint16_t>(ScalarSampleOf(in[i]));
}

void InterleaveGbraBytes(const uint8_t* g, const uint8_t* b, const uint8_t* r, const uint8_t* a, uint16_t* out,
                         std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i) {
        // The factor 257 maps 255 to 65535 exactly; 128 becomes 32896, which is 128/255 of full
        // scale.
        out[4 * i] = static_cast<uint16_t>(r[i] * 257u);
        out[4 * i + 1] = static_cast<uint16_t>(g[i] * 257u);
        out[4 * i + 2] = static_cast<uint16_t>(b[i] * 257u);
        out[4 * i + 3] = static_cast<uint16_t>(a[i] * 257u);
    }
}

void InterleaveGbraSamples(const uint16_t* g, const uint16_t* b, const uint16_t* r, const uint16_t* a, uint16_t* out,
                           std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i) {
        out[4 * i] = r[i];
        out[4 * i + 1] = g[i];
        out[4 * i + 2] = b[i];
        out[4 * i + 3] = a[i];
    }
}

void InterleaveGbraRows(const GbraPlanes& planes, int32_t first, int32_t end, uint16_t* rgba) {
    const auto width = static_cast<std::size_t>(planes.width);
    for (int32_t y = first; y < end; ++y) {
        // Line sizes count bytes, so the row is found on byte pointers before any cast to 16-bit
        // samples.
        const auto row = [&planes, y](int plane) {
            return planes.planes[plane] + static_cast<std::ptrdiff_t>(y) * planes.line_sizes[plane];
        };
        // The offset uses the picture's own row number, so calls for separate row ranges write
        // separate parts of rgba.
        uint16_t* out = rgba + static_cast<std::size_t>(y) * width * 4;
        if (planes.bytes) {
            InterleaveGbraBytes(row(0), row(1), row(2), row(3), out, width);
        } else {
            InterleaveGbraSamples(reinterpret_cast<const uint16_t*>(row(0)), reinterpret_cast<const uint16_t*>(row(1)),
                                  reinterpret_cast<const uint16_t*>(row(2)), reinterpret_cast<const uint16_t*>(row(3)),
                                  out, width);
        }
    }
}
