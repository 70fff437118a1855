/*
 * Turns one decoded frame into a GL texture, with the frame's kind choosing the path. A path makes
 * a texture name, fills it, then hands the name to the caller or deletes it. A zero name in the
 * result means no texture was made, and the flag beside it says whether memory ran out. The GL
 * calls need the context current on the calling thread.
 */
#include "app/memory/vram_ring_upload.h"

#include "viewer/frame_textures.h"
#include "foundation/main_loop_wake.h"
#include "media/gpu/gpu_prores.h"
#include "media/gpu/gpu_yuv_upload.h"
#include "media/gpu/frame_texture_bytes.h"
#include "media/gpu/kvbx_gpu_decoder.h"
#include "viewer/gl_functions.h"

namespace {

int32_t g_prores_this_tick = 0;

// The decoders are given byte_size as the length to read, so the buffer must be at least that
// long. A negative size fails before the cast could turn it into a huge one.
bool HoldsItsBytes(const FrameData& frame) {
    return frame.pixels && frame.byte_size > 0 && frame.pixels->size() >= static_cast<size_t>(frame.byte_size);
}

uint32_t NewRingTexture() {
    GlFunctions& gl = Gl();
    // Empties errors left by earlier GL calls, so the check after glTexImage2D sees that
    // allocation's own. The cap of 8 ends the loop if errors keep coming.
    for (int i = 0; i < 8 && gl.glGetError() != GL_NO_ERROR; ++i) {}
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    if (texture != 0) gl.glBindTexture(GL_TEXTURE_2D, texture);
    return texture;
}

void DropTexture(uint32_t texture) {
    GlFunctions& gl = Gl();
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    const GLuint name = texture;
    if (texture != 0 && gl.glDeleteTextures) gl.glDeleteTextures(1, &name);
}

// The texture's filtering and edges once it holds the picture.
VramUpload Finish(uint32_t texture) {
    GlFunctions& gl = Gl();
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    // GL's default minifying filter needs mipmaps; without this a texture holding just level 0
    // would be incomplete and sample as black.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    return {texture, false};
}

VramUpload GpuProResIntoRing(const FrameData& frame) {
    if (!HoldsItsBytes(frame) || g_prores_this_tick >= kRingProResPerTick) return {};
    // Counted before the work, so a failed decode uses up the allowance too: after two attempts, a
    // third frame gets {} until ResetRingProResCount runs.
    ++g_prores_this_tick;
    const uint32_t texture = NewRingTexture();
    if (texture == 0) return {};
    GpuProRes& prores = TheGpuProRes();
    // Ring decodes do not count towards the viewer's give-up: one failure
    // marks the path and wakes the loop to report it.
    if (prores.DecodeOnCard(frame.pixels->data(), static_cast<uint64_t>(frame.byte_size), texture, true, false))
        return Finish(texture);
    DropTexture(texture);
    // Once the path is marked unavailable, further failures neither mark it nor wake the loop
    // again.
    if (prores.state.load() != kGpuStateUnavailable) {
        prores.MarkUnavailable("a ProRes frame did not decode into a video-memory texture");
        RequestMainLoopWake(WakeReason::Other);
    }
    return {};
}

VramUpload GpuYuvIntoRing(const FrameData& frame) {
    if (!HoldsItsBytes(frame)) return {};
    const uint32_t texture = NewRingTexture();
    if (texture == 0) return {};
    // The planes path counts its own failures.
    if (UploadGpuFrame(frame, texture, true) == 1) return Finish(texture);
    DropTexture(texture);
    return {};
}

VramUpload PackedPictureIntoRing(const FrameData& frame) {
    if (!HoldsItsBytes(frame)) return {};
    GlFunctions& gl = Gl();
    const uint32_t texture = NewRingTexture();
    if (texture == 0) return {};
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Storage comes first because the decoder writes into an existing texture. Four half floats
    // take 8 bytes a pixel, so 1920x1080 needs 16,588,800 bytes.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, frame.width, frame.height, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    if (gl.glGetError() == GL_OUT_OF_MEMORY) {
        DropTexture(texture);
        return {0, true};
    }
    if (TheKvorGpuDecoder().DecodeToRingTexture(frame.pixels->data(), static_cast<uint64_t>(frame.byte_size), texture,
                                                frame.width, frame.height, FrameTextureBytes(frame)))
        return Finish(texture);
    DropTexture(texture);
    return {};
}

VramUpload PixelsIntoRing(const FrameData& frame) {
    TrackTexture made;
    if (UploadPictureToTexture(made, frame)) {
        Gl().glBindTexture(GL_TEXTURE_2D, 0);
        return {made.texture, false};
    }
    const bool out_of_memory = LastPictureUploadGlError() == GL_OUT_OF_MEMORY;
    DropTexture(made.texture);
    return {0, out_of_memory};
}

}  // namespace

VramUpload UploadRingTexture(const FrameData& frame) {
    if (!Gl().glGenTextures || !Gl().glGetError) return {};
    switch (frame.kind) {
        case kFrameKindGpuProRes: return GpuProResIntoRing(frame);
        case kFrameKindGpuYuv: return GpuYuvIntoRing(frame);
        case kFrameKindGpuOwnFormat: return PackedPictureIntoRing(frame);
        default: return PixelsIntoRing(frame);
    }
}

void ResetRingProResCount() { g_prores_this_tick = 0; }
