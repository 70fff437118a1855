// The upload of the shown pictures through the viewer's GL table: CPU pixels
// through each track's pixel upload ring, frames kept in GPU form through
// their own paths, compressed pictures as they are.
#include "viewer/frame_textures.h"

#include <atomic>
#include <cstddef>

#include <memory>
#include <utility>
#include <vector>

#include "media/cache/vram_clip_ring.h"
#include "media/gpu/gpu_yuv_upload.h"
#include "platform/main_thread.h"
#include "viewer/gl_functions.h"
#include "viewer/pixel_upload_ring.h"

namespace {

// A type not listed counts as one byte, so a wider type needs its own case here; the length check
// in SendPixels relies on this size.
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
    // A 1920x1080 picture takes 6,220,800 bytes as 8-bit RGB and 16,588,800 as half-float RGBA.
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
    // GL's default minifying filter expects mipmaps. Only level 0 is ever filled here, so without
    // this line the texture would be incomplete and could not be sampled properly.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The rest of the record restarts at its defaults, layer and picture count included. When no
    // name was generated, the record is left as it was.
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
    // A full allocation defines the storage anew; the other branch writes into existing storage,
    // which must already have this size and format.
    if (full_allocation) {
        gl.glTexImage2D(GL_TEXTURE_2D, 0, format.internal_format, picture.width, picture.height, 0,
                        static_cast<GLenum>(format.pixel_format), static_cast<GLenum>(format.pixel_type), data);
        return;
    }
    gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture.width, picture.height, static_cast<GLenum>(format.pixel_format),
                       static_cast<GLenum>(format.pixel_type), data);
}

// Picks the path by the picture's kind and returns false when the picture cannot be sent. The
// caller has already bound the texture, set the unpack state and checked that `pixels` is set.
bool SendPixels(const TrackTexture& track, const FrameData& picture, const TextureFormat& format, bool full_allocation,
                PixelUploadRing* ring) {
    GlFunctions& gl = Gl();
    const void* data = picture.pixels->data();
    // Tested before the compressed case, which takes whatever kind is left that is not CPU pixels.
    if (IsGpuKind(picture.kind)) return UploadGpuFrame(picture, track.texture, full_allocation) != 0;
    if (picture.kind != kFrameKindCpuPixels) {
        // Compressed pictures carry their GL format as the kind tag.
        if (!gl.glCompressedTexImage2D || picture.byte_size <= 0 ||
            static_cast<size_t>(picture.byte_size) > picture.pixels->size())
            return false;
        gl.glCompressedTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLenum>(picture.kind), picture.width, picture.height, 0,
                                  static_cast<GLsizei>(picture.byte_size), data);
        return true;
    }
    // A short buffer would make the driver read past its end.
    const size_t bytes = PlainPictureBytes(picture, format);
    if (picture.pixels->size() < bytes) return false;
    if (!full_allocation && !gl.glTexSubImage2D) return false;
    // Once the ring has taken the bytes, null stands for offset 0 in its buffer. The fence comes
    // after the GL call that reads the buffer. The unbinding matters too: with a buffer still
    // bound, GL would take a later CPU pointer for an offset. When the ring declines, the direct
    // upload below does the work.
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
    // Keyed by the record's address, so a TrackTexture must stay in place to keep its ring. The
    // rings are held by pointer, so those handed out by For stay valid when the vector grows.
    std::vector<std::pair<const TrackTexture*, std::unique_ptr<PixelUploadRing>>> rings;

    PixelUploadRing* For(const TrackTexture& track) {
        for (auto& [owner, ring] : rings) {
            if (owner == &track) return ring.get();
        }
        rings.emplace_back(&track, std::make_unique<PixelUploadRing>());
        return rings.back().second.get();
    }
    // The entries stay in the list, so a later upload for the same record finds the same ring
    // object.
    void Release() {
        for (auto& entry : rings) entry.second->Release();
    }
};

}  // namespace

namespace {
uint32_t g_last_upload_error = 0;
}  // namespace

uint32_t LastPictureUploadGlError() { return g_last_upload_error; }

// GL_LINEAR is the number after GL_NEAREST, so adding 1 selects it. `smooth` must be 0 or 1; 2
// would name no filter.
int32_t TextureFilterFor(int32_t smooth) { return GL_NEAREST + smooth; }

bool UploadPictureToTexture(TrackTexture& track, const FrameData& picture, PixelUploadRing* ring) {
    GlFunctions& gl = Gl();
    if (!gl.glGenTextures || !gl.glBindTexture || !gl.glTexImage2D || !gl.glPixelStorei || !gl.glGetError) return false;
    if (!picture.pixels || picture.width < 1 || picture.height < 1) return false;
    // Noted before CreateTexture fills in the name, since afterwards a new texture looks like an
    // old one.
    const bool created = track.texture == 0;
    if (created && !CreateTexture(track)) return false;

    const TextureFormat format = ChooseTextureFormat(picture);
    const bool full_allocation = NeedsFullAllocation(track, picture, created);
    // Empties the errors left by earlier GL calls, so that the check after sending speaks for this
    // upload.
    while (gl.glGetError() != GL_NO_ERROR) {}
    gl.glBindTexture(GL_TEXTURE_2D, track.texture);
    // A buffer or row length left set by other GL code would make the upload read from the wrong
    // place.
    if (gl.glBindBuffer) gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // An RGB row 3 pixels wide has 9 bytes; with an alignment of 4, GL would step 12 and shear the
    // picture.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, format.unpack_alignment);
    const bool sent = SendPixels(track, picture, format, full_allocation, ring);
    // Back to GL's default, for other code that uploads in the same context.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // When this is 0 and the upload still fails, SendPixels turned the picture down without a GL
    // error.
    g_last_upload_error = gl.glGetError();
    if (!sent || g_last_upload_error != GL_NO_ERROR) return false;
    // Recorded only after success: when the first upload into a new texture fails, the width stays
    // 0 and the next picture is allocated in full instead of updating storage that may not exist.
    if (full_allocation) {
        track.width = picture.width;
        track.height = picture.height;
        track.gl_type = picture.gl_type;
        track.gl_format = format.pixel_format;
    }
    return true;
}

TextureFormat ChooseTextureFormat(const FrameData& picture) {
    TextureFormat format{kGlRgba, kGlRgba, picture.gl_type, 4};
    switch (picture.gl_type) {
        case kGlFloat: format.internal_format = 0x8814; break;          // GL_RGBA32F
        case kGlHalfFloat: format.internal_format = 0x881A; break;      // GL_RGBA16F
        case kGlUnsignedShort: format.internal_format = 0x805B; break;  // GL_RGBA16
        case kGlUnsignedByte:
            // Only 8-bit pictures drop to three channels; the wider types keep four even without
            // alpha. PlainPictureBytes follows the pixel format chosen here.
            if (!picture.has_alpha) format = TextureFormat{kGlRgb, kGlRgb, picture.gl_type, 1};
            break;
        default: break;
    }
    // The tag also ends up in the allocation record, so a change of kind at the same size and type
    // still forces a full allocation.
    if (picture.kind != kFrameKindCpuPixels) format.pixel_format = static_cast<int32_t>(picture.kind);
    return format;
}

// Comparing the pixel format catches what size and type miss, such as an 8-bit picture with alpha
// following one without.
bool NeedsFullAllocation(const TrackTexture& track, const FrameData& picture, bool just_created) {
    const TextureFormat format = ChooseTextureFormat(picture);
    return just_created || track.width != picture.width || track.height != picture.height ||
           track.gl_type != picture.gl_type || track.gl_format != format.pixel_format;
}

namespace {

// A plain count that orders no other data, so relaxed access is enough.
std::atomic<uint64_t> g_frames_from_ring{0};

class GlTrackTextures final : public FrameTextures {
public:
    bool Upload(TrackTexture& track, const FrameData& picture) override {
        return UploadPictureToTexture(track, picture, rings_.For(track));
    }
    bool TakeFailedUpload(uint32_t texture) override { return TakeUploadFailure(texture); }
    void Delete(uint32_t texture) override {
        if (!Gl().glDeleteTextures) return;
        const GLuint name = texture;
        Gl().glDeleteTextures(1, &name);
    }
    uint32_t RingTexture(const FrameData& picture) override {
        // The `.kvbx` decoder copies its ring frames into the viewer's
        // texture itself, so its counters and failure rules see them.
        if (picture.placeholder || picture.id.layer != 0 || picture.kind == kFrameKindGpuOwnFormat) return 0;
        const uint32_t texture = TheVramRing().TextureOf(picture.id.path, picture.id.frame);
        // Counts successful lookups, so asking twice for the same frame adds 2.
        if (texture != 0) g_frames_from_ring.fetch_add(1, std::memory_order_relaxed);
        return texture;
    }
    void ReleaseUploadBuffers() override { rings_.Release(); }

private:
    TrackUploadRings rings_;
};

}  // namespace

// One instance, built on the first call, serves all callers, so a single ReleaseUploadBuffers
// reaches the rings of both tracks.
FrameTextures& GlFrameTextures() {
    static GlTrackTextures textures;
    DOVRANE_MAIN_THREAD_STATIC(textures);
    return textures;
}

uint64_t FramesShownFromRing() { return g_frames_from_ring.load(std::memory_order_relaxed); }
