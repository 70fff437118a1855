#pragma once
// Picture sizes that camera-raw clips report are outside input: a damaged
// clip may claim any side. Buffers are sized only from sides up to 32,768,
// with the products in 64 bits, and a refused allocation is a failed frame.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint64_t kCameraRawMaxSide = 32768;

// Width x height x bytesPerPixel when both sides are 1..32,768; else false.
bool CameraRawFrameBytes(uint64_t width, uint64_t height, uint64_t bytesPerPixel, uint64_t& bytes);

// Resizes `buffer` to `bytes`; a refused allocation goes through the frame
// memory refusal rule (tagged `tag`) and gives false.
bool ResizeCameraRawBuffer(std::vector<uint8_t>& buffer, uint64_t bytes, const std::string& tag, int32_t frame,
                           const std::string& path);
