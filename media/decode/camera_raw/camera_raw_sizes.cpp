/*
 * Works out a frame's byte count from bounded sides and resizes buffers so that a refused
 * allocation comes back as false, not as an exception.
 */
#include "media/decode/camera_raw/camera_raw_sizes.h"

#include <new>

#include "media/cache/frame_memory_refusal.h"

// Two sides of 32,768 at 3 bytes give 3,221,225,472, too much for a signed 32-bit integer. On
// refusal `bytes` keeps its old value.
bool CameraRawFrameBytes(uint64_t width, uint64_t height, uint64_t bytesPerPixel, uint64_t& bytes) {
    if (width == 0 || height == 0 || width > kCameraRawMaxSide || height > kCameraRawMaxSide) return false;
    bytes = width * height * bytesPerPixel;
    return true;
}

bool ResizeCameraRawBuffer(std::vector<uint8_t>& buffer, uint64_t bytes, const std::string& tag, int32_t frame,
                           const std::string& path) {
    try {
        buffer.resize(static_cast<std::size_t>(bytes));
        return true;
    } catch (const std::bad_alloc&) {
        HandleFrameMemoryRefusal(tag, frame, path, bytes);
        return false;
    } catch (const std::length_error&) {
        HandleFrameMemoryRefusal(tag, frame, path, bytes);
        return false;
    }
}
