/*
 * Works out texture bytes from a frame's size and kind, at four channels a texel for the kinds it
 * knows; GPU kinds count 0 until their path is usable.
 */
#include "media/gpu/frame_texture_bytes.h"

#include "media/gpu/gpu_prores.h"
#include "media/gpu/gpu_yuv_upload.h"
#include "media/gpu/kvbx_gpu_decoder.h"

namespace {

// Types other than float and unsigned byte count two bytes, as half float does.
uint64_t BytesPerChannel(int32_t gl_type) {
    if (gl_type == kGlFloat) return 4;
    if (gl_type == kGlUnsignedByte) return 1;
    return 2;
}

}  // namespace

uint64_t FrameTextureBytes(const FrameData& frame) {
    if (frame.placeholder || frame.width <= 0 || frame.height <= 0) return 0;
    const uint64_t texels = uint64_t(frame.width) * uint64_t(frame.height);
    switch (frame.kind) {
        case kFrameKindCpuPixels: return texels * 4 * BytesPerChannel(frame.gl_type);
        case kFrameKindGpuYuv: return TheGpuYuvUpload().ready ? texels * 4 : 0;
        // Alpha doubles the texel from 4 to 8 bytes: 1920x1080 takes 8,294,400 bytes without it,
        // 16,588,800 with it.
        case kFrameKindGpuProRes: return TheGpuProRes().usable.load() ? texels * 4 * (frame.has_alpha ? 2 : 1) : 0;
        case kFrameKindGpuOwnFormat: return KvbxGpuUsable() ? texels * 4 * BytesPerChannel(frame.gl_type) : 0;
        default: return frame.byte_size > 0 ? static_cast<uint64_t>(frame.byte_size) : 0;
    }
}
