#include "colour/pixel_buffer_bytes.h"

uint64_t PixelBufferBytes(int64_t width, int64_t height, int64_t channels, uint64_t bytesPerSample) {
    if (width < 1 || width > kMaxPictureSide || height < 1 || height > kMaxPictureSide) return 0;
    if (channels <= 0 || bytesPerSample == 0) return 0;
    // Sides are at most 2^16 each, so the pixel count fits; the rest is checked step by step.
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    const uint64_t limit = kMaxPictureBufferBytes;
    if (static_cast<uint64_t>(channels) > limit / pixels) return 0;
    const uint64_t samples = pixels * static_cast<uint64_t>(channels);
    if (bytesPerSample > limit / samples) return 0;
    return samples * bytesPerSample;
}
