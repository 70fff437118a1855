// The upload of the shown pictures through the viewer's GL table: CPU pixels
// through each track's pixel upload ring, frames kept in GPU form through
// their own paths, compressed pictures as they are.
#include <cstddef>

#include <memory>
#include <utility>
#include <vector>

#include "app/playback/displayed_frames.h"
#include "media/gpu/gpu_yuv_upload.h"
#include "viewer/gl_functions.h"
#include "viewer/pixel_upload_ring.h"

namespace {

size_t BytesPerSample(int32_t gl_type) {
    switch (gl_type) {
    case kGlFloat: return 4;
    case kGlHalfFloat:
    case kGlUnsignedShort: return 2;
    default: return 1;
    }
}

// The bytes a plain picture needs: rows are tightly packed (RGB rows are
// read with an alignment of 1, RGBA rows are always a multiple of 4).
size_t PlainPictureBytes(const FrameData& picture, const TextureFormat& format) {
    const size_t channels = format.pixel_format == kGlRgb ? 3 : 4;
    return static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * channels *
           BytesPerSample(picture.gl_type);
}

bool CreateTexture(TrackTexture& track) {
    GlFunctions& gl = Gl();
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    if (texture == 0) return false;
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    track = TrackTexture{};
    track.texture = texture;
    return true;
}

bool IsGpuKind(uint32_t kind) {
    return kind == kFrameKindGpuYuv || kind == kFrameKindGpuProRes || kind == kFrameKindGpuOwnFormat;
}

// Gives the bound texture its pixels from `data`, or from the bound
// pixel-unpack buffer at offset 0 when `data` is null.
void SpecifyPicture(const FrameData& picture, const TextureFormat& format, bool full_allocation, const void* data) {
    GlFunctions& gl = Gl();
    if (full_allocation) {
        gl.glTexImage2D(GL_TEXTURE_2D, 0, format.internal_format, picture.width, picture.height, 0,
                        static_cast<GLenum>(format.pixel_format), static_cast<GLenum>(format.pixel_type), data);
        return;
    }
    gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture.width, picture.height,
                       static_cast<GLenum>(format.pixel_format), static_cast<GLenum>(format.pixel_type), data);
}

bool SendPixels(const TrackTexture& track, const FrameData& picture, const TextureFormat& format,
                bool full_allocation, PixelUploadRing* ring) {
    GlFunctions& gl = Gl();
    const void* data = picture.pixels->data();
    if (IsGpuKind(picture.kind)) return UploadGpuFrame(picture, track.texture, full_allocation) != 0;
    if (picture.kind != kFrameKindCpuPixels) {
        // Compressed pictures carry their GL format as the kind tag.
        if (!gl.glCompressedTexImage2D || picture.byte_size <= 0 ||
            static_cast<size_t>(picture.byte_size) > picture.pixels->size())
            return false;
        gl.glCompressedTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLenum>(picture.kind), picture.width,
                                  picture.height, 0, static_cast<GLsizei>(picture.byte_size), data);
        return true;
    }
    // A short buffer would make the driver read past its end.
    const size_t bytes = PlainPictureBytes(picture, format);
    if (picture.pixels->size() < bytes) return false;
    if (!full_allocation && !gl.glTexSubImage2D) return false;
    if (ring != nullptr && ring->Upload(data, bytes)) {
        SpecifyPicture(picture, format, full_allocation, nullptr);
        ring->Fence();
        gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        return true;
    }
    SpecifyPicture(picture, format, full_allocation, data);
    return true;
}

// One ring per track texture record (A and B), made on first use.
struct TrackUploadRings {
    std::vector<std::pair<const TrackTexture*, std::unique_ptr<PixelUploadRing>>> rings;

    PixelUploadRing* For(const TrackTexture& track) {
        for (auto& [owner, ring] : rings) {
            if (owner == &track) return ring.get();
        }
        rings.emplace_back(&track, std::make_unique<PixelUploadRing>());
        return rings.back().second.get();
    }
    void Release() {
        for (auto& entry : rings) entry.second->Release();
    }
};

}  // namespace

namespace {
uint32_t g_last_upload_error = 0;
}  // namespace

uint32_t LastPictureUploadGlError() { return g_last_upload_error; }

int32_t TextureFilterFor(int32_t smooth) { return GL_NEAREST + smooth; }

void KeepTrackTextureFilter(DisplayedFramesState& shown, bool smooth) {
    // Set once per texture and choice: the textures are made again when a picture changes size.
    // The clip ring's texture on A takes the filter too, though the ring made it.
    static uint32_t filtered[3] = {0, 0, 0};
    static bool filtered_smooth[3] = {true, true, true};
    const uint32_t textures[3] = {shown.track_a.texture, shown.track_b.texture, shown.ring_texture_a};
    for (int i = 0; i < 3; ++i) {
        const uint32_t texture = textures[i];
        if (texture == 0 || (texture == filtered[i] && smooth == filtered_smooth[i])) continue;
        const GLint filter = TextureFilterFor(smooth ? 1 : 0);
        Gl().glBindTexture(GL_TEXTURE_2D, texture);
        Gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        Gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        filtered[i] = texture;
        filtered_smooth[i] = smooth;
    }
}

bool UploadPictureToTexture(TrackTexture& track, const FrameData& picture, PixelUploadRing* ring) {
    GlFunctions& gl = Gl();
    if (!gl.glGenTextures || !gl.glBindTexture || !gl.glTexImage2D || !gl.glPixelStorei || !gl.glGetError)
        return false;
    if (!picture.pixels || picture.width < 1 || picture.height < 1) return false;
    const bool created = track.texture == 0;
    if (created && !CreateTexture(track)) return false;

    const TextureFormat format = ChooseTextureFormat(picture);
    const bool full_allocation = NeedsFullAllocation(track, picture, created);
    while (gl.glGetError() != GL_NO_ERROR) {
    }
    gl.glBindTexture(GL_TEXTURE_2D, track.texture);
    if (gl.glBindBuffer) gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, format.unpack_alignment);
    const bool sent = SendPixels(track, picture, format, full_allocation, ring);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    g_last_upload_error = gl.glGetError();
    if (!sent || g_last_upload_error != GL_NO_ERROR) return false;
    if (full_allocation) {
        track.width = picture.width;
        track.height = picture.height;
        track.gl_type = picture.gl_type;
        track.gl_format = format.pixel_format;
    }
    return true;
}

TextureUploadHooks MakeGlTextureUploadHooks() {
    TextureUploadHooks hooks;
    auto rings = std::make_shared<TrackUploadRings>();
    hooks.upload = [rings](TrackTexture& track, const FrameData& picture) {
        return UploadPictureToTexture(track, picture, rings->For(track));
    };
    hooks.take_failed_upload = TakeUploadFailure;
    hooks.release_gl = [rings] { rings->Release(); };
    hooks.delete_texture = [](uint32_t texture) {
        if (!Gl().glDeleteTextures) return;
        const GLuint name = texture;
        Gl().glDeleteTextures(1, &name);
    };
    return hooks;
}
