/*
 * Turns a fractional position in a decoded frame into three floats. The frame is first exchanged
 * for one whose pixels are in CPU memory, its channel count is worked out from the byte size, and
 * the buffer's length is checked before the pixel is read. 16-bit samples are converted here, the
 * other types by ReadPixelRgba.
 */
#include "media/gpu/read_frame_pixel.h"

#include <algorithm>
#include <cstring>

#include "foundation/pixel_helpers.h"
#include "media/gpu/cpu_pixels_of_gpu_frame.h"
#include "media/gpu/gpu_yuv_twins.h"

namespace {

constexpr int32_t kGlRgba16 = 32859;

int32_t SampleWidth(int32_t gl_type) {
    switch (gl_type) {
        case kGlFloat: return 4;
        case kGlHalfFloat:
        case kGlUnsignedShort:
        case kGlRgba16: return 2;
        default: return 1;
    }
}

// Truncates, then clamps: with size 1920, 0.5 gives 960, and 1.0 gives 1920, brought back to 1919.
// `size` must be at least 1 or the clamp's bounds would cross.
int32_t Position(float fraction, int32_t size) {
    return std::clamp(static_cast<int32_t>(static_cast<float>(size) * fraction), 0, size - 1);
}

}  // namespace

bool ReadFramePixel(const FrameDataPtr& frame, float x, float y, float rgb[3], PixelReadMode mode) {
    if (!frame) return false;
    // A planes frame is read through its twin: the hovering probe waits for
    // the worker's copy, a click's picker makes it at once.
    const FrameDataPtr read = frame->kind == kFrameKindGpuYuv
                                  ? GpuYuvCpuTwinOf(frame, mode != PixelReadMode::kScopesProbe)
                                  : CpuPixelsOfGpuFrame(frame);
    if (!read || !read->pixels || read->width <= 0 || read->height <= 0 || read->kind != kFrameKindCpuPixels)
        return false;
    const int32_t sample = SampleWidth(read->gl_type);
    const int64_t pixels = int64_t{read->width} * read->height;
    const int64_t bytes = read->byte_size > 0 ? read->byte_size : static_cast<int64_t>(read->pixels->size());
    // Rows count as packed: 1920x1080 at one byte per sample and 6220800 bytes gives 3.
    const int64_t channels = bytes / (pixels * sample);
    if (channels != 3 && channels != 4) return false;
    const int64_t index = int64_t{Position(y, read->height)} * read->width + Position(x, read->width);
    const int64_t samples_held = static_cast<int64_t>(read->pixels->size()) / sample;
    // The channel count may come from `byte_size`, so the vector's real length is tested here.
    if (samples_held < channels * (index + 1)) return false;
    const uint8_t* base = read->pixels->data();
    if (read->gl_type == kGlUnsignedShort || read->gl_type == kGlRgba16) {
        for (int c = 0; c < 3; ++c) {
            uint16_t v = 0;
            std::memcpy(&v, base + (index * channels + c) * 2, 2);
            rgb[c] = static_cast<float>(v) / 65535.0f;
        }
        return true;
    }
    const std::array<float, 4> rgba = ReadPixelRgba(base, static_cast<size_t>(index),
                                                    static_cast<uint32_t>(read->gl_type), static_cast<int>(channels));
    std::copy(rgba.begin(), rgba.begin() + 3, rgb);
    return true;
}
