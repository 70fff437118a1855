#pragma once
// Float samples to the integer planes the HTJ2K coder codes losslessly, and
// back: a log tone curve with a knee (optionally fading to a lower knee near
// black), an optional luma/chroma transform whose chroma is divided by the
// local scale of the luma, and a uniform quantiser. The encoder, the decoder
// and the P-frame references all map through exactly these steps.
#include <cstddef>
#include <cstdint>
#include <vector>

struct KvorToneCurve {
    float knee = 0.002f;
    uint8_t fade_on = 0, low_code = 0, high_code = 0;
    double lo = 0.0, hi = 0.0;
    double slope = 0.0, s1 = 1.0, b = 0.0;
    double ylo = 0.0, yhi = 0.0;
};

namespace kvor {

// The fade is on only when the knee is above 0.002, the low code below 128
// and below the high code.
KvorToneCurve BuildToneCurve(float knee, uint8_t low_code, uint8_t high_code);

float ToneForward(const KvorToneCurve& curve, float v);  // F, sign kept
float ToneInverse(const KvorToneCurve& curve, float y);  // G, sign kept
float LocalScale(const KvorToneCurve& curve, float v);   // S, positive

// (1 - Q / 100) x 0.16 + 0.004 for a clamped quality.
float Htj2kBaseStep(uint8_t quality);

// The step of one channel: W, or with the colour transform W, W/2, W/2, W/8.
float Htj2kChannelStep(float base_step, uint16_t channel, bool colour_transform);

struct Htj2kPlaneShape {
    uint32_t width = 0, height = 0;
    uint16_t channels = 0, sampleType = 0;  // 1 half, 2 float
    bool colour_transform = false;
    std::size_t pixels() const { return static_cast<std::size_t>(width) * height; }
};

// Interleaved samples to one row-major plane per channel (planes[c * pixels + p]).
void MapSamplesToPlanes(const uint8_t* samples, const Htj2kPlaneShape& shape, const KvorToneCurve& curve,
                        float base_step, int32_t* planes);

// Integer planes back to interleaved samples of the shape's type.
void ReconstructFromPlanes(const int32_t* planes, const Htj2kPlaneShape& shape, const KvorToneCurve& curve,
                           float base_step, uint8_t* samples);

}  // namespace kvor
