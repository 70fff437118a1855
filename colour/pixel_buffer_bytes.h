#pragma once
// The size check every picture buffer passes before it is made.
#include <cstdint>

// Largest side accepted for a picture, and largest buffer (4 GiB).
inline constexpr int64_t kMaxPictureSide = 65536;
inline constexpr uint64_t kMaxPictureBufferBytes = 4294967296ULL;

// width x height x channels x bytesPerSample when both sides lie in
// 1..kMaxPictureSide, channels is above 0, bytesPerSample is not 0 and the
// product is at most kMaxPictureBufferBytes; otherwise 0 (the caller refuses
// the picture as implausible).
uint64_t PixelBufferBytes(int64_t width, int64_t height, int64_t channels, uint64_t bytesPerSample);
