#pragma once
// Temporal prediction: a frame predicted from the previous one, either as a
// copy or reprojected through the current depth into the previous camera.
// The writer and the reader make it identically, so a decoder rebuilds
// exactly what the encoder coded against.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kvor {

// A frame's camera; the prediction reads the matrix, focal length, apertures
// and film offsets, the camera block the rest.
struct KvorCamera {
    uint8_t valid = 0;
    std::array<float, 16> matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // world to camera, row vectors
    float focal_length = 0.0f;
    float horizontal_aperture = 0.0f;
    float vertical_aperture = 0.0f;
    float horizontal_offset = 0.0f;
    float vertical_offset = 0.0f;
    float f_stop = 0.0f;
    float focusDistance = 0.0f;
    float near_clip = 0.0f;
    float far_clip = 0.0f;
    float pixelAspect = 1.0f;
    double time = 0.0;
    std::string name;
};

struct KvorTemporalRef {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t channels = 0;
    uint16_t data_type = 0;
    const uint8_t* pixels = nullptr;
    const float* reference_depth = nullptr;
    const float* current_depth = nullptr;
    const KvorCamera* reference_camera = nullptr;
    const KvorCamera* current_camera = nullptr;
    float depth_tolerance = 0.0001f;
};

enum class KvorTemporalMode : int32_t { Copy = 0, Reprojection = 1 };

KvorTemporalMode kvorPredictFrame(const KvorTemporalRef& reference, std::vector<uint8_t>& out,
                                  std::vector<uint8_t>* mask);
float predictedFraction(const std::vector<uint8_t>& mask);

}  // namespace kvor
